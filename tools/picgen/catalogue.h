// catalogue.h: reads data/pictures/catalogue.tsv into entries and splits each drawing recipe
// ("family; key=value; flag") into its parts; every error names the catalogue line.
#pragma once

#include <QHash>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <string>
#include <vector>

namespace picgen {

// Thrown for anything wrong in the catalogue or in a recipe; main() adds the line number.
class RecipeError : public std::runtime_error {
public:
    explicit RecipeError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

// One parsed recipe. Every key and flag a drawer reads is marked as used, so that a misspelt
// option is reported instead of silently ignored (see unusedOptions()).
class Recipe {
public:
    static Recipe parse(const QString& text);

    const QString& family() const { return family_; }
    bool has(const QString& key) const;  // key=value present, or flag present
    QString value(const QString& key, const QString& fallback = QString()) const;
    QString required(const QString& key) const;  // throws when missing
    int number(const QString& key) const;        // required whole number
    bool flag(const QString& name) const;        // bare word, e.g. "bar"
    QSize size(QSize fallback) const;            // size=WxH
    QStringList unusedOptions() const;

private:
    QString family_;
    QHash<QString, QString> values_;
    QSet<QString> flags_;
    mutable QSet<QString> used_;
};

enum class Format { Gif, Jpg, Bmp };

struct Entry {
    int line = 0;  // 1-based line in the file
    int number = 0;
    Format format = Format::Gif;
    QString kind;
    QString name;
    QString shows;
    QString recipeText;
    Recipe recipe;

    QString fileName() const;  // "001.gif"
};

// Reads and checks the whole file: header, field count, numbering 1..N without gaps, formats,
// kinds, recipe syntax. Throws RecipeError with "file:line: message".
std::vector<Entry> readCatalogue(const QString& path);

QString formatSuffix(Format format);

}  // namespace picgen
