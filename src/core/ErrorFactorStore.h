#pragma once
// The error factors of the scenarios' frequencies, in a table beside the five, created where missing:
//   tabFaktor (Id_obj, Id_scen, Faktor)   one row per scenario whose error factor is above 1
// A scenario without a row has the error factor 1: its frequency is known exactly. The rows go with their scenario
// and with their object and are copied with the object; on the server its keys see to that as well.

#include "core/Database.h"

#include <QHash>
#include <QString>
#include <optional>

namespace zarnel {

bool ErrorFactorTableExists(const Connection& c);

// The scenario's error factor: 1 without a row (or without the table).
double ReadErrorFactor(const Connection& c, qint16 objectId, qint16 scenarioId);
// The object's error factors above 1, by scenario key.
QHash<qint16, double> ReadScenarioErrorFactors(const Connection& c, qint16 objectId);
// The object's error factors above 1, by classification number: what the uncertainty computation takes.
QHash<QString, double> ReadErrorFactors(const Connection& c, qint16 objectId);

// A typed error factor: an empty text is 1; nothing for a text that is no number (comma or dot).
std::optional<double> ParseErrorFactor(const QString& typed);
// Why a typed text is refused as an error factor, and why a value is (nothing when kMinErrorFactor..kMaxErrorFactor).
QString ErrorFactorNotANumber(const QString& typed);
std::optional<QString> CheckErrorFactor(double errorFactor);

// Within the caller's writing transaction, whose one-writer lock lets the table be created there when missing:
// sets the factors of the scenarios (key -> factor; 1 removes the row). The table is made only when a factor above
// 1 needs it. Throws std::invalid_argument for a factor CheckErrorFactor refuses.
void WriteErrorFactors(Connection& c, qint16 objectId, const QHash<qint16, double>& factors);
// Removes the rows of scenarios the object no longer has (left by a change outside the program), so that a new
// scenario under such a key starts exact.
void DeleteOrphanErrorFactors(Connection& c, qint16 objectId);
// Inside the caller's transaction, each doing nothing while the table does not exist:
void DeleteScenarioErrorFactor(Connection& c, qint16 objectId, qint16 scenarioId);
void DeleteObjectErrorFactors(Connection& c, qint16 objectId);
// The copied scenarios keep their keys, so the rows go over as they are.
void CopyObjectErrorFactors(Connection& c, qint16 fromObjectId, qint16 toObjectId);

} // namespace zarnel
