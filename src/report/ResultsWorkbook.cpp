/*
 * Writes one build's results to an xlsx workbook through XlsxBook. For each kind that ran,
 * ResultsSheetRows turns the kind's distribution and result table into rows, and these go on a
 * sheet named by ResultsSheetName. A sheet of indicators then follows with one row per kind that
 * ran. An uncertainty sheet comes last, and only when bands are given and marked uncertain. Sheets
 * appear in the order they are added, and close reports whether the file was written.
 */
#include "report/ResultsWorkbook.h"

#include "core/XlsxBook.h"

namespace zarnel {

QString ResultsSheetName(int kind)
{
    // Any kind not listed here, the damage kind included, gets the damage name.
    switch (kind) {
    case KindFatalities:
        return QStringLiteral("СМЕРТЕЛЬНЫЕ ПОРАЖЕНИЯ");
    case KindSevere:
        return QStringLiteral("ТЯЖЕЛЫЕ ПОРАЖЕНИЯ");
    case KindLight:
        return QStringLiteral("ЛЕГКИЕ ПОРАЖЕНИЯ");
    case KindSanitary:
        return QStringLiteral("САНИТАРНЫЕ ПОТЕРИ");
    default:
        return QStringLiteral("УЩЕРБ");
    }
}

QVector<ResultsSheetRow> ResultsSheetRows(const KindResult& kind)
{
    // The table lists the values in ascending order; a value's last row carries its at-least frequency, and
    // its name column there holds every scenario with exactly that value (the single one, or the total row).
    QVector<ResultsSheetRow> rows;
    const ResultTable& t = kind.table;
    const int k = kind.rowCount();
    int dataRow = 1;
    // The loop stops at the end of the table or when the distribution runs out, whichever comes
    // first. It reads the distribution from its last entry backwards to match the table's
    // ascending rows.
    for (int r = 1; r < t.rowCount() && dataRow <= k; ++r) {
        // A row whose column 4 (the at-least frequency) is empty is not the last row of its value,
        // so it gives no sheet row.
        if (t.text(r, 4).isEmpty())
            continue;
        const DistRow& d = kind.dist[k - dataRow];
        rows.append({d.value, d.exactly, d.atLeast, t.text(r, 1), t.text(r, 3)});
        dataRow += 2;
    }
    return rows;
}

QString UncertaintySheetName()
{
    return QStringLiteral("Неопределенность");
}

namespace {

// A row per kind that ran and per value of its curve, ascending; the exact kinds too, whose figures are the curve.
void WriteUncertaintySheet(XlsxBook& book, const BuildResult& build, const UncertaintyResult& bands)
{
    const int s = book.addSheet(UncertaintySheetName());
    const QStringList headers{QStringLiteral("Вид последствий"), QStringLiteral("Значение"),
                              QStringLiteral("F средняя"),       QStringLiteral("F 5 %"),
                              QStringLiteral("F 50 %"),          QStringLiteral("F 95 %")};
    for (int c = 0; c < headers.size(); ++c) {
        book.header(s, 0, c, headers[c]);
        book.columnWidth(s, c, c == 0 ? 26 : 14);
    }
    int row = 1;
    // Rows follow one another across kinds with no gap. The kind's name, repeated in column 0,
    // tells the kinds apart.
    for (int kind : ProcessingOrder) {
        const KindBand& band = bands.kinds[size_t(kind)];
        // A kind needs both a completed run and a computed band. Either one alone is skipped.
        if (!build.kinds[size_t(kind)].ran || !band.computed)
            continue;
        for (const BandPoint& p : band.points) {
            book.text(s, row, 0, ResultsSheetName(kind));
            book.number(s, row, 1, p.value);
            book.number(s, row, 2, p.mean);
            book.number(s, row, 3, p.p5);
            book.number(s, row, 4, p.p50);
            book.number(s, row, 5, p.p95);
            ++row;
        }
    }
}

} // namespace

bool WriteResultsWorkbook(const QString& path, const BuildResult& build, double peopleValue, QString* error,
                          const std::optional<UncertaintyResult>& bands)
{
    XlsxBook book(path);
    for (int kind : ProcessingOrder) {
        const KindResult& r = build.kinds[kind];
        if (!r.ran)
            continue;
        const int s = book.addSheet(ResultsSheetName(kind));
        // The value, the two frequencies, then the two name lists of the result table.
        const std::array<int, 5> headerColumn{0, 2, 4, 1, 3};
        const std::array<double, 5> widths{14, 22, 22, 40, 40};
        for (int c = 0; c < 5; ++c) {
            book.header(s, 0, c, r.table.text(0, headerColumn[size_t(c)]));
            book.columnWidth(s, c, widths[size_t(c)]);
        }
        int row = 1;
        for (const ResultsSheetRow& v : ResultsSheetRows(r)) {
            book.number(s, row, 0, v.value);
            book.number(s, row, 1, v.exactly);
            book.number(s, row, 2, v.atLeast);
            book.text(s, row, 3, v.exactNames);
            book.text(s, row, 4, v.atLeastNames);
            ++row;
        }
    }
    const int s = book.addSheet(QStringLiteral("Показатели"));
    const QStringList headers{QStringLiteral("Вид последствий"), QStringLiteral("Коллективный риск, чел./год"),
                              QStringLiteral("Индивидуальный риск, 1/год"),
                              QStringLiteral("Среднеожидаемый ущерб, млн руб./год")};
    for (int c = 0; c < headers.size(); ++c) {
        book.header(s, 0, c, headers[c]);
        book.columnWidth(s, c, c == 0 ? 26 : 22);
    }
    int row = 1;
    for (int kind : ProcessingOrder) {
        const KindResult& r = build.kinds[kind];
        if (!r.ran)
            continue;
        book.text(s, row, 0, ResultsSheetName(kind));
        // Damage goes only in the expected-damage column. Kinds that count people fill the
        // collective risk and, when possible, the individual risk.
        if (KindInfoOf(kind).isDamage) {
            book.number(s, row, 3, r.riskSum);
        } else {
            book.number(s, row, 1, r.riskSum);
            // With no people count, the individual risk cell stays blank rather than dividing by
            // zero. For example, a risk sum of 0.002 with 40 people gives 5e-5 per year.
            if (peopleValue != 0)
                book.number(s, row, 2, r.riskSum / peopleValue);
        }
        ++row;
    }
    // Writing at row + 1 leaves one blank row between the last kind and the people count.
    book.text(s, row + 1, 0, QStringLiteral("Число людей в зоне риска, чел."));
    book.number(s, row + 1, 1, peopleValue);
    if (bands && bands->uncertain)
        WriteUncertaintySheet(book, build, *bands);
    return book.close(error);
}

} // namespace zarnel
