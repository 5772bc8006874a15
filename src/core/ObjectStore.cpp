/*
 * Reads and writes the objects of tabObjekt together with the rows other tables keep under an
 * object's key. Creating and copying share FindOrAddObject, which, inside the caller's
 * transaction, either finds the name or inserts under the key FreeObjectId picks. CreateObject and
 * CopyObject each run that inside a Transaction of their own through RetryOnKeyTaken. Copying and
 * deleting touch tabScen, tabRisk and then the criteria, tree and error-factor helpers within one
 * transaction. The last three functions only turn typed text into a name or a people count.
 */
#include "core/ObjectStore.h"

#include "core/CriteriaStore.h"
#include "core/ErrorFactorStore.h"
#include "core/EventTreeStore.h"
#include "core/Limits.h"

#include <QSqlRecord>
#include <vector>

namespace zarnel {

QVector<StoredObject> ListObjects(const Connection& c)
{
    QVector<StoredObject> out;
    for (const QSqlRecord& r : c.select(QStringLiteral("select * from tabObjekt order by Name asc")))
        out.append({FieldInt16(r, "Id"), FieldText(r, "Name"), FieldInt16(r, "People")});
    return out;
}

std::optional<qint16> FindObjectByName(const Connection& c, const QString& name)
{
    // The Name column carries the database's case-insensitive collation, so '=' compares as it does.
    const auto rows =
        c.select(QStringLiteral("select * from tabObjekt where Name ='") + SqlQuote(name) + QStringLiteral("'"));
    if (rows.isEmpty())
        return std::nullopt;
    return FieldInt16(rows.first(), "Id");
}

std::optional<StoredObject> FindObject(const Connection& c, qint16 id)
{
    const auto rows = c.select(QStringLiteral("select * from tabObjekt where Id=?"), {int(id)});
    if (rows.isEmpty())
        return std::nullopt;
    const QSqlRecord& r = rows.first();
    return StoredObject{FieldInt16(r, "Id"), FieldText(r, "Name"), FieldInt16(r, "People")};
}

void RequireObject(const Connection& c, qint16 id)
{
    if (!FindObject(c, id))
        throw DbError(DbFailure::ObjectGone, QStringLiteral("объект %1 удален").arg(id));
}

std::optional<qint16> FreeObjectId(const Connection& c)
{
    // One read instead of a probe per key: a full table would otherwise cost 32767 statements.
    std::vector<bool> used(32768, false);
    for (const QSqlRecord& r : c.select(QStringLiteral("select Id from tabObjekt"))) {
        const qint16 id = FieldInt16(r, "Id");
        // A qint16 key is at most 32767, so every positive key indexes one of the 32768 slots;
        // keys 0 and below are never marked.
        if (id > 0)
            used[static_cast<size_t>(id)] = true;
    }
    // The first unmarked key wins: stored keys 1, 2 and 4 give 3, and a table using every key from
    // 1 to 32767 gives nothing.
    for (int id = 1; id <= 32767; ++id) {
        if (!used[static_cast<size_t>(id)])
            return static_cast<qint16>(id);
    }
    return std::nullopt;
}

namespace {

void insertObject(const Connection& c, qint16 id, const QString& name, qint16 people)
{
    c.exec(QStringLiteral("INSERT INTO tabObjekt (Id, Name, People) VALUES (?, ?, ?)"), {int(id), name, int(people)});
}

} // namespace

std::optional<qint16> FindOrAddObject(const Connection& c, const QString& name, qint16 people, bool* created)
{
    *created = false;
    // An existing name returns its key with created left false, and nothing is written.
    if (const std::optional<qint16> found = FindObjectByName(c, name))
        return found;
    const std::optional<qint16> id = FreeObjectId(c);
    if (!id)
        return std::nullopt;
    RunKeyHook();
    insertObject(c, *id, name, people);
    *created = true;
    return id;
}

NewObject CreateObject(Connection& c, const QString& name, qint16 people)
{
    // Each attempt opens its own Transaction, so any repeat starts again from the name check and
    // reads the free keys afresh.
    return RetryOnKeyTaken([&]() -> NewObject {
        Transaction t(c);
        bool created = false;
        const std::optional<qint16> id = FindOrAddObject(c, name, people, &created);
        // Both refusals return before commit, so nothing is written.
        if (!id)
            return {NewObject::NoKeyLeft, 0};
        if (!created)
            return {NewObject::NameTaken, 0};
        t.commit();
        return {NewObject::Created, *id};
    });
}

void ChangeObject(Connection& c, const StoredObject& asRead, const QString& name, qint16 people)
{
    Transaction t(c);
    // The read and the update share one transaction, so the row compared is the row that gets
    // changed.
    const std::optional<StoredObject> now = FindObject(c, asRead.id);
    if (!now)
        throw DbError(DbFailure::ObjectGone, QStringLiteral("объект %1 удален").arg(asRead.id));
    // The defaulted comparison covers id, name and people, so a change to either field since the
    // read refuses the update; a missing row is reported first, as ObjectGone.
    if (*now != asRead)
        throw DbError(DbFailure::ObjectChanged, QStringLiteral("объект %1 изменен").arg(asRead.id));
    c.exec(QStringLiteral("UPDATE tabObjekt SET Name = ?, People = ? WHERE Id = ?"), {name, people, asRead.id});
    t.commit();
}

namespace {

NewObject copyObjectOnce(Connection& c, qint16 source, const QString& name, qint16 people)
{
    Transaction t(c);
    // The source is checked within the same transaction as the copy that follows.
    RequireObject(c, source);
    bool created = false;
    const std::optional<qint16> id = FindOrAddObject(c, name, people, &created);
    if (!id)
        return {NewObject::NoKeyLeft, 0};
    if (!created)
        return {NewObject::NameTaken, 0};

    const QString src = QString::number(source);
    // Scenarios keep their Id under the new object, so the tabRisk rows copied next, which keep
    // their Id_scen, point at the matching copies.
    for (const QSqlRecord& r : c.select(QStringLiteral("select * from  tabScen where Id_obj=") + src)) {
        // An empty title is left unset in the copy.
        const QVariant opis = FieldIsEmpty(r, "Opis") ? QVariant() : r.value(QStringLiteral("Opis"));
        c.exec(QStringLiteral("INSERT INTO tabScen (Id_obj, Id, Name, Opis, Risk) VALUES (?, ?, ?, ?, ?)"),
               {*id, r.value(QStringLiteral("Id")), r.value(QStringLiteral("Name")), opis,
                r.value(QStringLiteral("Risk"))});
    }
    for (const QSqlRecord& r : c.select(QStringLiteral("select * from  tabRisk where Id_obj=") + src)) {
        c.exec(QStringLiteral("INSERT INTO tabRisk (Id_obj, Id_scen, Id_por, Number) VALUES (?, ?, ?, ?)"),
               {*id, r.value(QStringLiteral("Id_scen")), r.value(QStringLiteral("Id_por")),
                r.value(QStringLiteral("Number"))});
    }
    // The criteria tables are created before their rows are copied; the tree copy itself does
    // nothing where its tables are missing.
    EnsureCriteriaTables(c);
    CopyCriteriaChoices(c, source, *id);
    CopyObjectTrees(c, source, *id);
    CopyObjectErrorFactors(c, source, *id);
    t.commit();
    return {NewObject::Created, *id};
}

} // namespace

NewObject CopyObject(Connection& c, qint16 source, const QString& name, qint16 people)
{
    // Here the transaction lives inside copyObjectOnce, so every attempt repeats the source check
    // and the whole copy.
    return RetryOnKeyTaken([&] { return copyObjectOnce(c, source, name, people); });
}

void DeleteObject(Connection& c, qint16 id)
{
    Transaction t(c);
    // There is no existence check: an unknown key deletes nothing and still commits.
    c.exec(QStringLiteral("DELETE FROM tabObjekt WHERE Id = ?"), {id});
    c.exec(QStringLiteral("DELETE FROM tabScen WHERE Id_obj = ?"), {id});
    c.exec(QStringLiteral("DELETE FROM tabRisk WHERE Id_obj = ?"), {id});
    // The object's choice of criterion lines goes with it: a new object under this key starts without one.
    EnsureCriteriaTables(c);
    DeleteCriteriaChoices(c, id);
    DeleteObjectTrees(c, id);
    DeleteObjectErrorFactors(c, id);
    t.commit();
}

QString ObjectNameText(const QString& typed)
{
    // Only blanks at both ends are removed; inner spaces stay, so "a  b" and "a b" remain
    // different names.
    return typed.trimmed();
}

std::optional<QString> CheckObjectName(const QString& name)
{
    // size() counts UTF-16 units: 255 passes, 256 gets the message.
    if (name.size() <= kMaxNameLength)
        return std::nullopt;
    return QStringLiteral("Наименование ОПО длиннее %1 символов! Сократите его.").arg(kMaxNameLength);
}

std::optional<qint16> ParsePeopleCount(const QString& typed)
{
    const QString s = typed.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    int n = 0;
    // Only ASCII digits pass, so a sign, a separator or an inner blank refuses the text; leading
    // zeros are harmless, "007" giving 7.
    for (const QChar ch : s) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return std::nullopt;
        n = n * 10 + (ch.unicode() - '0');
        // Checked after every digit, so n never overflows int: "40000" stops at its fifth digit,
        // since 40000 > 32767.
        if (n > 32767)
            return std::nullopt;
    }
    return static_cast<qint16>(n);
}

} // namespace zarnel
