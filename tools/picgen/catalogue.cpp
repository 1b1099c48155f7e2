// catalogue.cpp: parsing and checking of the picture catalogue and of recipe strings.
#include "catalogue.h"

#include <QFile>
#include <QRegularExpression>

namespace picgen {

Recipe Recipe::parse(const QString& text) {
    Recipe recipe;
    const QStringList parts = text.split(QLatin1Char(';'));
    recipe.family_ = parts.value(0).trimmed();
    if (recipe.family_.isEmpty()) throw RecipeError(QStringLiteral("empty recipe"));
    static const QRegularExpression word(QStringLiteral("^[a-z_][a-z0-9_]*$"));
    if (!word.match(recipe.family_).hasMatch())
        throw RecipeError(QStringLiteral("bad recipe family '%1'").arg(recipe.family_));
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString part = parts.at(i).trimmed();
        if (part.isEmpty()) throw RecipeError(QStringLiteral("empty option in recipe '%1'").arg(text));
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq < 0) {
            if (!word.match(part).hasMatch()) throw RecipeError(QStringLiteral("bad recipe flag '%1'").arg(part));
            recipe.flags_.insert(part);
            continue;
        }
        const QString key = part.left(eq).trimmed();
        const QString value = part.mid(eq + 1).trimmed();
        if (!word.match(key).hasMatch() || value.isEmpty())
            throw RecipeError(QStringLiteral("bad recipe option '%1'").arg(part));
        if (recipe.values_.contains(key)) throw RecipeError(QStringLiteral("option '%1' given twice").arg(key));
        recipe.values_.insert(key, value);
    }
    return recipe;
}

bool Recipe::has(const QString& key) const {
    return values_.contains(key) || flags_.contains(key);
}

QString Recipe::value(const QString& key, const QString& fallback) const {
    used_.insert(key);
    return values_.value(key, fallback);
}

QString Recipe::required(const QString& key) const {
    used_.insert(key);
    if (!values_.contains(key)) throw RecipeError(QStringLiteral("recipe '%1' needs option %2=...").arg(family_, key));
    return values_.value(key);
}

int Recipe::number(const QString& key) const {
    bool ok = false;
    const int n = required(key).toInt(&ok);
    if (!ok || n < 0)
        throw RecipeError(QStringLiteral("option %1 must be a whole number, not '%2'").arg(key, values_.value(key)));
    return n;
}

bool Recipe::flag(const QString& name) const {
    used_.insert(name);
    return flags_.contains(name);
}

QSize Recipe::size(QSize fallback) const {
    used_.insert(QStringLiteral("size"));
    const QString text = values_.value(QStringLiteral("size"));
    if (text.isEmpty()) return fallback;
    static const QRegularExpression re(QStringLiteral("^(\\d+)x(\\d+)$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) throw RecipeError(QStringLiteral("size must be WxH, not '%1'").arg(text));
    const QSize s(m.captured(1).toInt(), m.captured(2).toInt());
    if (s.width() < 64 || s.width() > 279 || s.height() < 94 || s.height() > 192)
        throw RecipeError(QStringLiteral("size %1 outside 64..279 x 94..192").arg(text));
    return s;
}

QStringList Recipe::unusedOptions() const {
    QStringList out;
    for (auto it = values_.cbegin(); it != values_.cend(); ++it)
        if (!used_.contains(it.key())) out << it.key();
    for (const QString& f : flags_)
        if (!used_.contains(f)) out << f;
    out.sort();
    return out;
}

QString formatSuffix(Format format) {
    switch (format) {
        case Format::Gif:
            return QStringLiteral("gif");
        case Format::Jpg:
            return QStringLiteral("jpg");
        case Format::Bmp:
            return QStringLiteral("bmp");
    }
    return {};
}

QString Entry::fileName() const {
    return QStringLiteral("%1.%2").arg(number, 3, 10, QLatin1Char('0')).arg(formatSuffix(format));
}

std::vector<Entry> readCatalogue(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw RecipeError(QStringLiteral("%1: cannot open: %2").arg(path, file.errorString()));
    const QString all = QString::fromUtf8(file.readAll());
    QStringList lines = all.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();

    auto fail = [&path](int line, const QString& message) {
        throw RecipeError(QStringLiteral("%1:%2: %3").arg(path).arg(line).arg(message));
    };
    static const QString header = QStringLiteral("number\tformat\tkind\tname\tshows\trecipe");
    if (lines.isEmpty() || lines.first().trimmed() != header)
        fail(1, QStringLiteral("header must be exactly: %1")
                    .arg(QString(header).replace(QLatin1Char('\t'), QStringLiteral("<TAB>"))));

    static const QStringList kinds = {
        QStringLiteral("warning"), QStringLiteral("prohibition"), QStringLiteral("mandatory"),
        QStringLiteral("guide"),   QStringLiteral("marking"),     QStringLiteral("signal"),
        QStringLiteral("police"),  QStringLiteral("lamp"),        QStringLiteral("scene")};

    std::vector<Entry> entries;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const int lineNo = int(i) + 1;
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.trimmed().isEmpty()) fail(lineNo, QStringLiteral("empty line"));
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() != 6) fail(lineNo, QStringLiteral("expected 6 TAB-separated fields, found %1").arg(f.size()));
        for (int k = 0; k < 6; ++k)
            if (f.at(k).trimmed().isEmpty())
                fail(lineNo, QStringLiteral("field '%1' is empty").arg(header.split(QLatin1Char('\t')).at(k)));
        Entry e;
        e.line = lineNo;
        bool ok = false;
        e.number = f.at(0).toInt(&ok);
        if (!ok || e.number != int(entries.size()) + 1)
            fail(lineNo, QStringLiteral("number '%1' should be %2 (ascending from 1, no gaps)")
                             .arg(f.at(0))
                             .arg(entries.size() + 1));
        const QString fmt = f.at(1).trimmed();
        if (fmt == QStringLiteral("gif"))
            e.format = Format::Gif;
        else if (fmt == QStringLiteral("jpg"))
            e.format = Format::Jpg;
        else if (fmt == QStringLiteral("bmp"))
            e.format = Format::Bmp;
        else
            fail(lineNo, QStringLiteral("format '%1' is not gif, jpg or bmp").arg(fmt));
        e.kind = f.at(2).trimmed();
        if (!kinds.contains(e.kind)) fail(lineNo, QStringLiteral("unknown kind '%1'").arg(e.kind));
        e.name = f.at(3).trimmed();
        e.shows = f.at(4).trimmed();
        e.recipeText = f.at(5).trimmed();
        try {
            e.recipe = Recipe::parse(e.recipeText);
        } catch (const RecipeError& err) {
            fail(lineNo, err.text());
        }
        entries.push_back(std::move(e));
    }
    if (entries.empty()) fail(1, QStringLiteral("no pictures listed"));
    return entries;
}

}  // namespace picgen
