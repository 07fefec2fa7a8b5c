#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QStringView>

// A compact JSON writer for the data file's exact byte form: no spaces, keys in the
// order written, "/" escaped, doubles in their shortest round-trip form.
class JsonWriter {
public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(const char* name);
    void string(QStringView text);
    // Text that is already Latin-1, such as UUIDs and Base64, without a UTF-16 copy.
    void string(QLatin1StringView text);
    void number(double value);
    void integer(qint64 value);
    void boolean(bool value);
    // A whole value already in this writer's form, such as one kept from an earlier write.
    void encoded(QByteArrayView value);

    // Writes the comma due before the next value, so that value's bytes start at size().
    void separate();
    qsizetype size() const { return length; }
    // The bytes written from `from` on.
    QByteArray bytesFrom(qsizetype from) const;

    // False once a value could not be written (a number that JSON cannot hold).
    bool ok() const { return valid; }
    QByteArray take();
    void reserve(qsizetype size);

private:
    // Room for a comma where one is due and `count` bytes more; returns where to write.
    char* claim(qsizetype count);
    // Ends a write at `end`; a value is followed by a comma, a key or an opening is not.
    void wrote(const char* end, bool value);
    void open(char bracket);
    void close(char bracket);
    template <typename Unit>
    void quoted(const Unit* data, qsizetype size);

    // Written through pointers: only the first `length` bytes are the document so far,
    // the rest is room, which spares a resize of the array for every value.
    QByteArray bytes;
    qsizetype length = 0;
    bool needsComma = false;
    bool valid = true;
};
