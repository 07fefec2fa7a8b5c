#pragma once

#include <QByteArray>
#include <QString>

// A compact JSON writer for the data file's exact byte form: no spaces, keys in the
// order written, "/" escaped, doubles in their shortest round-trip form.
class JsonWriter {
public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(const char* name);
    void string(const QString& text);
    void number(double value);
    void integer(qint64 value);
    void boolean(bool value);

    // False once a value could not be written (a number that JSON cannot hold).
    bool ok() const { return valid; }
    QByteArray take() { return std::move(bytes); }
    void reserve(qsizetype size) { bytes.reserve(size); }

private:
    void separate();

    QByteArray bytes;
    bool needsComma = false;
    bool valid = true;
};
