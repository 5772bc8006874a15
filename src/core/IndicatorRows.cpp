/*
 * Builds the indicator window's rows of one consequence kind from tabScen and tabRisk. SortPairOf
 * turns a menu order into the SortPair whose clause ReadIndicatorGridRows appends to one of its
 * two outer selects. Each outer row then costs one more select for its partner row, and rowOf
 * formats the pair. HasIndicatorGridRows answers whether such a list has a row with a single join
 * instead.
 */
#include "core/IndicatorRows.h"

#include "core/Formats.h"

namespace zarnel {

namespace {

// Both walks end here, so both orders show the same columns; Number is read twice, once as text
// through PlainNumber and once as the raw value.
IndicatorGridRow rowOf(const QSqlRecord& scenario, const QSqlRecord& indicator)
{
    return {FieldText(scenario, "Name"), FormatRiskValue(FieldDouble(scenario, "Risk")),
            PlainNumber(FieldDouble(indicator, "Number")), FieldInt16(scenario, "Id"),
            FieldDouble(indicator, "Number")};
}

} // namespace

SortPair SortPairOf(KindOrder order)
{
    switch (order) {
    case KindOrder::NumberAsc:
        return {QString(), QStringLiteral(" order by Number asc ")};
    case KindOrder::NumberDesc:
        return {QString(), QStringLiteral(" order by Number desc")};
    case KindOrder::RiskAsc:
        return {QStringLiteral(" order by Risk asc"), QString()};
    case KindOrder::RiskDesc:
        return {QStringLiteral(" order by Risk desc"), QString()};
    case KindOrder::NameAsc:
        return {QStringLiteral(" order by name asc"), QString()};
    case KindOrder::NameDesc:
        // NameDesc, and any value outside the enum, reach the return after the switch.
        break;
    }
    return {QStringLiteral(" order by name desc"), QString()};
}

QVector<IndicatorGridRow> ReadIndicatorGridRows(const Connection& c, qint16 objectId, int kind, const SortPair& pair)
{
    const QVariantList obj{int(objectId)};
    const QVariant por = kind;
    QVector<IndicatorGridRow> rows;
    // Both clauses empty also takes the scenario walk, so a default SortPair lists scenarios with
    // no order clause at all.
    if (!pair.ScenarioOrder.isEmpty() || pair.IndicatorOrder.isEmpty()) {
        for (const QSqlRecord& s : c.select("select * from  tabScen where Id_obj=?" + pair.ScenarioOrder, obj)) {
            const auto found =
                c.select(QStringLiteral("select * from  tabRisk where Id_obj=? and id_scen=? and Id_por=?"),
                         {int(objectId), int(FieldInt16(s, "Id")), por});
            // A scenario without an indicator of this kind is skipped; with several, only the
            // first returned row is used.
            if (!found.isEmpty())
                rows.append(rowOf(s, found.first()));
        }
    } else {
        for (const QSqlRecord& r : c.select("select * from  tabRisk where Id_obj=? and Id_por=?" + pair.IndicatorOrder,
                                            {int(objectId), por})) {
            const auto scen = c.select(QStringLiteral("select * from  tabScen where Id_obj=? and id=?"),
                                       {int(objectId), int(FieldInt16(r, "Id_scen"))});
            // An indicator without its scenario cannot be named; it is left out rather than shown blank.
            if (!scen.isEmpty())
                rows.append(rowOf(scen.first(), r));
        }
    }
    return rows;
}

bool HasIndicatorGridRows(const Connection& c, qint16 objectId, int kind)
{
    const auto rows = c.select(QStringLiteral("select count(*) from tabRisk inner join tabScen on tabScen.Id_obj = "
                                              "tabRisk.Id_obj and tabScen.Id = tabRisk.Id_scen where tabRisk.Id_obj=? "
                                              "and tabRisk.Id_por=?"),
                               {int(objectId), kind});
    // A count that comes back without a row is taken as no rows.
    return !rows.isEmpty() && rows.first().value(0).toLongLong() > 0;
}

} // namespace zarnel
