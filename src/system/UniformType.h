#pragma once

#include <QList>
#include <QString>

#include <optional>

// A data type named by an identifier: the standard identifiers ("public.png",
// "public.plain-text", "public.folder"…) by a table, every other type by its MIME type
// from the shared MIME database, and dynamic types for file-name extensions that nobody
// knows. Safe to use from any thread.
class UniformType {
public:
    // A table identifier, or a MIME type name (aliases allowed); nothing when unknown.
    static std::optional<UniformType> byIdentifier(const QString& identifier);
    // The type of files with this extension that conforms to `conformingTo`; a dynamic
    // type when the database does not know the extension. Nothing for an empty extension.
    static std::optional<UniformType> byExtension(const QString& extension);
    static std::optional<UniformType> byExtension(const QString& extension, const UniformType& conformingTo);

    // The standard types other code asks about.
    static UniformType item();
    static UniformType data();
    static UniformType directory();
    static UniformType folder();
    static UniformType text();
    static UniformType plainText();
    static UniformType image();
    static UniformType url();
    static UniformType fileUrl();

    const QString& identifier() const { return name; }
    bool isDynamic() const { return dynamic; }
    // Whether this is a kind of `to` (a PNG picture is an image and data; a folder a directory).
    bool conforms(const UniformType& to) const;
    std::optional<QString> preferredFilenameExtension() const;
    std::optional<QString> localizedDescription() const;
    // The MIME type that carries this type's data; empty for the categories and dynamic types.
    QString mimeType() const;

    friend bool operator==(const UniformType& a, const UniformType& b) { return a.name == b.name; }

private:
    explicit UniformType(QString name, QString dynamicExtension = {}, QList<QString> dynamicParents = {});
    static UniformType standard(const char* identifier);
    QList<UniformType> parents() const;

    QString name;
    // Only dynamic types have these: the extension they were made for and the types
    // they were asked to conform to.
    QString extension;
    QList<QString> dynamicParents;
    bool dynamic = false;
};
