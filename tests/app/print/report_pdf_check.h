// Whether a printed report lost anything: each non-blank line of the report must stand in the
// PDF's text with all of its words, in their order, after the line before it.
#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace kalv::app::test {

inline QStringList wordsOf(const QString& text) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.split(blanks, Qt::SkipEmptyParts);
}

// The report's non-blank lines whose words do not follow, as one run, the words of the line
// found before them in the PDF's text.
inline QStringList linesMissingFrom(const QString& report, const QString& pdfText) {
    const QStringList printed = wordsOf(pdfText);
    QStringList missing;
    qsizetype from = 0;
    for (const QString& line : report.split(u'\n')) {
        const QStringList words = wordsOf(line);
        if (words.isEmpty()) continue;
        qsizetype found = -1;
        for (qsizetype i = from; found < 0 && i + words.size() <= printed.size(); ++i) {
            qsizetype k = 0;
            while (k < words.size() && printed[i + k] == words[k]) ++k;
            if (k == words.size()) found = i;
        }
        if (found < 0) {
            missing << line;
        } else {
            from = found + words.size();
        }
    }
    return missing;
}

}  // namespace kalv::app::test
