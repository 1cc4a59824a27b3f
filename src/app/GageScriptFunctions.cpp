/*
 * Implements the gage database functions of the script language as host callbacks that read their
 * arguments from a THostCall and leave a number in c.n or a text in c.s. The constructor binds
 * every callback to this object once. The callbacks reach the database, the window, the prompter
 * and the clock only through the context given to setContext, and end the run with EScriptError
 * when a needed part is missing. The slots, the script query and the print list stay on the object
 * between runs, so a later run sees what an earlier one left. Dates travel as date numbers, which
 * addMonths reads as whole days from 30 December 1899 with the time of day as the fraction.
 */
#include "GageScriptFunctions.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <cmath>
#include <limits>

#include "DataModule.h"
#include "GageScriptHost.h"
#include "PageController.h"
#include "calibration/CalibrationSave.h"
#include "db/DatabaseError.h"
#include "db/DateNumber.h"
#include "db/Schema.h"
#include "common/Clock.h"
#include "common/Prompter.h"

namespace calvora {

using script::THostCall;

namespace {

// Truth values as scripts see them: true@, Boolean field reads and success results give -1, and
// false gives 0.
constexpr double kTrue = -1;
constexpr double kFalse = 0;

// Date numbers of 1 January 1 and of the day after 31 December 9999.
constexpr double kFirstDateNumber = -693593;
// The upper bound is exclusive and the lower one inclusive: -693593 passes and 2958466 fails.
constexpr double kEndDateNumber = 2958466;

QString qs(std::u16string_view text)
{
    // Copies exactly size() units, so the length comes from the view and not from a terminating
    // zero.
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

std::u16string u16(const QString &text)
{
    // The QString's UTF-16 units are copied as they are; the cast only changes the pointer type,
    // since both unit types are 16 bits wide.
    return std::u16string(reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size()));
}

[[noreturn]] void fail(const QString &message)
{
    // Every script-facing failure goes through here, and the thrown EScriptError carries the
    // message that ends the run.
    throw script::EScriptError(message.toStdString());
}

// Arguments arrive by type, the last argument of each type first.
double num(const THostCall &c, int i) { return c.params[size_t(i)].n; }
QString str(const THostCall &c, int i) { return qs(c.params[size_t(i)].s); }

// Slot k (1 to 10) as an index into the slot arrays; -1 for anything else.
int slotIndex(double k)
{
    // Example: k = 10.7 passes k < 11 and gives index 9; k = 0.5 or 11 gives -1; NaN fails both
    // comparisons and also gives -1.
    return k >= 1 && k < GageScriptFunctions::kSlots + 1 ? int(k) - 1 : -1;
}

bool validDateNumber(double d)
{
    return std::isfinite(d) && d >= kFirstDateNumber && d < kEndDateNumber;
}

QDateTime requireDate(double d, const char *function)
{
    // The range check comes first, so fromDateNumber only sees finite numbers inside the years 1
    // to 9999; an invalid result from either path becomes the same error.
    const QDateTime dt = validDateNumber(d) ? fromDateNumber(d) : QDateTime();
    if (!dt.isValid())
        fail(QStringLiteral("%1: %2 is not a valid date number").arg(QLatin1String(function)).arg(d));
    return dt;
}

// `d` plus whole months, the time of day kept.
double addMonths(double d, double months)
{
    static const QDate epoch(1899, 12, 30);
    // A count of up to 120000 months keeps int(months) in range, and a NaN count fails here too,
    // because the negated comparison is true for NaN.
    if (!validDateNumber(d) || !(std::fabs(months) <= 12.0 * 10000))
        fail(QStringLiteral("incdate: the date is outside the years 1 to 9999"));
    const double whole = std::trunc(d);
    // The time of day is kept apart as a positive fraction: for d = -10.25, whole is -10 and
    // fraction is 0.25.
    const double fraction = std::fabs(d - whole);
    const QDate moved = NextDueDate(epoch.addDays(qint64(whole)), int(months));
    const double days = double(epoch.daysTo(moved));
    // The fraction goes back on the side of the sign: a moved date 40 days before the epoch gives
    // -40.25, one 40 days after it gives 40.25.
    const double result = days < 0 ? days - fraction : days + fraction;
    // Checked again because moving by months can leave the valid range even when the start lay
    // inside it.
    if (!moved.isValid() || !validDateNumber(result))
        fail(QStringLiteral("incdate: the date is outside the years 1 to 9999"));
    return result;
}

bool isTextField(const FieldInfo &f)
{
    // Only Text and Memo count as text; Blob does not.
    return f.type == FieldType::Text || f.type == FieldType::Memo;
}

// A number for a field that is neither a date nor text: a whole-number field takes the
// number cut to a whole number, and refuses what does not fit 32 bits instead of
// storing a wrapped value.
QVariant numberForField(const FieldInfo &f, double x, const char *function)
{
    if (!std::isfinite(x))
        fail(QStringLiteral("%1: %2 is not a valid number for the field %3").arg(QLatin1String(function)).arg(x).arg(f.name));
    if (f.type == FieldType::Integer) {
        // Truncation goes toward zero: -1.7 becomes -1 and 2.9 becomes 2, while 3e9 is refused
        // because it is above qint32's maximum.
        const double whole = std::trunc(x);
        if (whole < double(std::numeric_limits<qint32>::min()) || whole > double(std::numeric_limits<qint32>::max()))
            fail(QStringLiteral("%1: %2 does not fit the whole-number field %3").arg(QLatin1String(function)).arg(x).arg(f.name));
        return QVariant(qlonglong(whole));
    }
    // Any other numeric type gets the double unchanged, fraction included.
    return QVariant(x);
}

// A script's text for a field: empty text clears a field that does not hold text.
QVariant textForField(const FieldInfo &f, const QString &text)
{
    // For a number or date field an empty string becomes a null QVariant, so the field is cleared;
    // Text and Memo fields get the empty string.
    if (text.isEmpty() && !isTextField(f))
        return QVariant();
    return text;
}

// Sets one field of the current row and posts it. When that fails the row is left as it
// was: an edit begun here is cancelled, an edit already under way gets its old value back.
void writeField(Dataset &ds, const QString &name, const QVariant &value)
{
    // Edit and Insert count as an edit already under way; only then is there an unposted value to
    // put back.
    const bool wasEditing = ds.state() == Dataset::State::Edit || ds.state() == Dataset::State::Insert;
    // Read before setValue, so a failed post can restore this one field.
    const QVariant old = wasEditing ? ds.value(name) : QVariant();
    try {
        ds.setValue(name, value);
        ds.post();
    } catch (...) {
        if (!wasEditing) {
            // No edit was under way before, so cancelling returns the row to its posted state.
            ds.cancel();
        } else {
            // A failure while restoring is swallowed, so the exception rethrown below is the
            // original one.
            try {
                ds.setValue(name, old);
            } catch (...) {
            }
        }
        throw;
    }
}

double numberOfField(const Dataset &ds, int column)
{
    const FieldInfo &f = ds.fields()[size_t(column)];
    const QVariant v = ds.value(column);
    // A missing or null value reads as 0 for every field type.
    if (!v.isValid() || v.isNull())
        return 0;
    if (f.isDateLike())
        return toDateNumber(v);
    if (f.type == FieldType::Boolean)
        return v.toBool() ? kTrue : kFalse;
    if (f.isNumeric())
        return v.toDouble();
    const QString text = v.toString().trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    // The text is tried in the C locale first and then in the system locale, so "1.5" always
    // parses and "1,5" parses where the system writes a decimal comma.
    double d = text.toDouble(&ok);
    if (!ok)
        d = QLocale::system().toDouble(text, &ok);
    // A Blob field's text is refused even when it parses as a number.
    if (!ok || f.type == FieldType::Blob)
        fail(QStringLiteral("getnumfield: '%1' of the field %2 is not a valid number").arg(text, f.name));
    return d;
}

double dateOfField(const Dataset &ds, int column)
{
    const FieldInfo &f = ds.fields()[size_t(column)];
    const QVariant v = ds.value(column);
    if (!v.isValid() || v.isNull())
        return 0;
    // Every field that is neither Text nor Memo goes to toDateNumber as stored.
    if (!isTextField(f))
        return toDateNumber(v);
    const QString text = v.toString().trimmed();
    if (text.isEmpty())
        return 0;
    // ISO 8601 text is tried first and keeps its time; anything else goes to ParseDate, which
    // yields a date alone.
    const QDateTime iso = QDateTime::fromString(text, Qt::ISODate);
    if (iso.isValid())
        return toDateNumber(iso);
    const QDate date = ParseDate(text);
    if (!date.isValid())
        fail(QStringLiteral("getdatefield: '%1' of the field %2 is not a valid date").arg(text, f.name));
    return toDateNumber(date);
}

// The table a select reads, when the statement reads one table of the schema with a
// key: "SELECT ... FROM table" followed by nothing, WHERE, ORDER, GROUP, HAVING or LIMIT.
const TableDef *singleKeyedTable(const QString &sql)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*select\b.*?\bfrom\s+([A-Za-z_][A-Za-z0-9_]*)\s*(?:;\s*$|$|\b(?:where|order|group|having|limit)\b))"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // For "select * from gagemaster where id > 3" the capture is gagemaster; "from a join b" and
    // "from a, b" do not match, because the name must be followed by the end, a semicolon or one
    // of the listed words.
    const QRegularExpressionMatch m = pattern.match(sql);
    if (!m.hasMatch())
        return nullptr;
    // Only keyed tables of the schema qualify, and names compare case-insensitively, so GAGEMASTER
    // finds gagemaster.
    for (const TableDef &t : GageSchema())
        if (!t.key.isEmpty() && t.name.compare(m.captured(1), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

}  // namespace

GageScriptFunctions::GageScriptFunctions()
{
    registerFunctions();
}

GageScriptFunctions::~GageScriptFunctions() = default;

void GageScriptFunctions::setContext(const GageScriptContext &context)
{
    // Compared by pointer: with the same DataModule the query is kept, even when the rest of the
    // context changes.
    if (context.data != context_.data)
        query_.reset();  // the script query belongs to the connection it was made on
    context_ = context;
}

double GageScriptFunctions::numberSlot(int k) const
{
    const int i = slotIndex(k);
    return i < 0 ? 0 : numbers_[size_t(i)];
}

QString GageScriptFunctions::stringSlot(int k) const
{
    const int i = slotIndex(k);
    return i < 0 ? QString() : qs(strings_[size_t(i)]);
}

void GageScriptFunctions::ensurePrintList()
{
    if (!printList_)
        printList_ = std::make_unique<script::TStringList>();
}

QStringList GageScriptFunctions::printLines() const
{
    QStringList lines;
    // Before the first compile there is no print list, and the result is an empty list rather than
    // an error.
    if (printList_)
        for (const std::u16string &line : *printList_)
            lines << qs(line);
    return lines;
}

GageConnection &GageScriptFunctions::connection() const
{
    // A missing DataModule and a closed connection end the run with the same message.
    if (!context_.data || !context_.data->isConnected())
        fail(QStringLiteral("No gage database is open."));
    return context_.data->connection();
}

Dataset &GageScriptFunctions::gageTable() const
{
    // Called only for its check; the table itself comes from the DataModule.
    connection();
    return context_.data->gageTable();
}

Dataset &GageScriptFunctions::listTable(int page) const
{
    connection();
    // Every other page, Find Gage included, reads the gage table.
    switch (page) {
    case PageOverdue: return context_.data->OverdueTable();
    case PageCheckIn: return context_.data->checkedOutTable();
    default: return context_.data->gageTable();
    }
}

QString GageScriptFunctions::inUserDataFolder(const QString &name, bool colonIsFolder) const
{
    // Example: "out.txt" becomes the user data folder plus "out.txt"; "C:out.txt" stays as written
    // only when colonIsFolder is true, which savePrint passes and printReport does not.
    const bool hasFolder = name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
                           || (colonIsFolder && name.contains(QLatin1Char(':')));
    return hasFolder ? name : context_.userDataFolder + name;
}

double GageScriptFunctions::select(const QString &sql)
{
    GageConnection &connection = this->connection();
    // The new statement replaces the script query, also when it fails.
    query_.reset();
    auto query = std::make_unique<Dataset>(&connection);
    query->setQuery(sql);
    // Only a select from one keyed schema table gets an update table and key, which setSelect
    // needs before it writes.
    if (const TableDef *table = singleKeyedTable(sql)) {
        query->setUpdateTable(table->name, table->key);
        // A bulk change of whereabouts through the query is logged like any other.
        if (table->name == QLatin1String("gagemaster") && context_.data)
            context_.data->movements().watch(*query, connection);
    }
    query->open();
    query_ = std::move(query);
    // The result is the row count of the whole selection.
    return query_->recordCount();
}

double GageScriptFunctions::selectNext()
{
    // Returns 0 only when no query is open; otherwise recNo() plus one after the move.
    if (!query_ || !query_->isOpen())
        return 0;
    query_->next();
    return query_->recNo() + 1;
}

double GageScriptFunctions::setSelect(const QString &name, const QString &value)
{
    if (!query_ || !query_->isOpen()) {
        // The notice appears only when there is a prompter, and the script gets 0 instead of an
        // error.
        if (context_.prompter)
            context_.prompter->ShowMessageDialog(QStringLiteral("No dataset defined"), QStringLiteral("Use select first"), 0);
        return 0;
    }
    const int column = query_->fieldIndex(name);
    // An unknown column changes nothing and still reports success.
    if (column < 0)
        return kTrue;
    // Rows are written back by the key of their table; without it in the selection
    // an update could reach rows the script never saw.
    if (query_->tableName().isEmpty() || !query_->hasField(query_->keyField()))
        fail(QStringLiteral("setselect: the selected rows cannot be changed; select from one table "
                            "and include its key column to change them"));
    // An empty value clears a non-text column, and writeField posts the row at once.
    writeField(*query_, name, textForField(query_->fields()[size_t(column)], value));
    return kTrue;
}

QString GageScriptFunctions::getSelect(const QString &name) const
{
    if (!query_ || !query_->isOpen())
        return QString();
    return query_->text(name);
}

double GageScriptFunctions::locateRow(const QString &name, const QString &value, double grid)
{
    const double g = std::trunc(grid);
    // The grid number is truncated first: 1.9 gives 1 and so Overdue, 2 gives Check-In, and 0, 3
    // or any other value gives Find Gage.
    const int page = g == 1 ? PageOverdue : (g == 2 ? PageCheckIn : PageFindGage);
    Dataset &table = listTable(page);
    const int column = table.fieldIndex(name);
    if (column < 0)
        throw DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    const FieldInfo &f = table.fields()[size_t(column)];
    QVariant wanted = value;
    // Date fields are searched by the parsed date; text that ParseDate rejects returns false
    // without searching.
    if (f.isDateLike()) {
        const QDate d = ParseDate(value);
        if (!d.isValid())
            return kFalse;
        wanted = d;
    } else if (f.type == FieldType::Boolean) {
        // Boolean text is converted the way the connection's dialect converts a stored Boolean, so
        // the search value has the data set's form.
        wanted = connection().dialect().fromDatabase(value, FieldType::Boolean);
    }
    if (!table.locate(name, wanted, false))
        return kFalse;
    // The grid is marked only after a successful locate, and only when there is a window.
    if (context_.window)
        context_.window->selectLocatedRow(page);
    return kTrue;
}

double GageScriptFunctions::savePrint(const QString &name)
{
    // Without a print list the result is false rather than an error.
    if (!printList_)
        return kFalse;
    const QString path = inUserDataFolder(name, true);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an earlier file at the path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
    QByteArray bytes;
    for (const std::u16string &line : *printList_) {
        bytes += qs(line).toUtf8();
        // Every line, the last included, ends in a newline, and the text is written as UTF-8.
        bytes += '\n';
    }
    if (file.write(bytes) != bytes.size() || !file.commit())
        fail(QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString()));
    return kTrue;
}

void GageScriptFunctions::printReport(const QString &name, bool preview)
{
    // An empty name returns before the window check, so it never fails, even without a window.
    if (name.isEmpty())
        return;
    if (!context_.window)
        fail(QStringLiteral("Printing reports needs the Calvora program."));
    context_.window->printReport(inUserDataFolder(name, false), preview);
}

void GageScriptFunctions::registerFunctions()
{
    using script::AddHostFunction;
    // In each name the characters after @ match the arguments the callback reads, n for a number
    // and $ for text; a $ before @ goes with a text result in c.s.
    auto &l = functions_;

    // Slots: values that outlive a run, so that scripts hand them to later runs.
    AddHostFunction(l, u"getglobalnum@n", [this](THostCall &c) {
        const int i = slotIndex(num(c, 0));
        c.n = i < 0 ? 0 : numbers_[size_t(i)];
    });
    AddHostFunction(l, u"setglobalnum@nn", [this](THostCall &c) {
        // Of the two numbers, num(c, 1) is the first argument, the slot, and num(c, 0) is the
        // value; a slot outside 1 to 10 is ignored.
        const int i = slotIndex(num(c, 1));
        if (i >= 0)
            numbers_[size_t(i)] = num(c, 0);
        c.n = 0;
    });
    AddHostFunction(l, u"getglobal$@n", [this](THostCall &c) {
        const int i = slotIndex(num(c, 0));
        c.s = i < 0 ? std::u16string() : strings_[size_t(i)];
    });
    AddHostFunction(l, u"setglobal$@n$", [this](THostCall &c) {
        const int i = slotIndex(num(c, 0));
        if (i < 0)
            return;
        // The value is the only text argument, so it is params[0].s, while the slot is num(c, 0).
        strings_[size_t(i)] = std::u16string(c.params[0].s);
        c.s = strings_[size_t(i)];
    });
    AddHostFunction(l, u"instr@$$", [](THostCall &c) {
        const std::u16string_view s = c.params[1].s, t = c.params[0].s;
        // The first argument s is searched for the second, t; the result is 1-based: "c" in
        // "abcabc" gives 3, and no match or an empty t gives 0.
        const size_t at = t.empty() ? std::u16string_view::npos : s.find(t);
        c.n = at == std::u16string_view::npos ? 0 : double(at + 1);
    });
    AddHostFunction(l, u"doevents@", [](THostCall &c) {
        // Events are processed only when an application object exists.
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        c.n = 0;
    });
    AddHostFunction(l, u"false@", [](THostCall &c) { c.n = kFalse; });
    AddHostFunction(l, u"true@", [](THostCall &c) { c.n = kTrue; });

    // Fields of the current gage row.
    AddHostFunction(l, u"setfield@$$", [this](THostCall &c) {
        Dataset &gages = gageTable();
        const int column = gages.fieldIndex(str(c, 1));
        // An unknown field name is skipped, and the call still reports true.
        if (column >= 0)
            writeField(gages, str(c, 1), textForField(gages.fields()[size_t(column)], str(c, 0)));
        c.n = kTrue;
    });
    AddHostFunction(l, u"getfield$@$", [this](THostCall &c) { c.s = u16(gageTable().text(str(c, 0))); });
    AddHostFunction(l, u"setdatefield@$n", [this](THostCall &c) {
        Dataset &gages = gageTable();
        const QString name = str(c, 0);
        const int column = gages.fieldIndex(name);
        if (column >= 0) {
            const FieldInfo &f = gages.fields()[size_t(column)];
            const QDateTime dt = requireDate(num(c, 0), "setdatefield");
            QVariant value;
            if (f.isDateLike())
                value = dt;
            else if (isTextField(f))
                value = dt.time() == QTime(0, 0)
                            ? FormatShortDate(dt.date())
                            : FormatShortDate(dt.date()) + QLatin1Char(' ') + QLocale::system().toString(dt.time(), QLocale::ShortFormat);
            else
                value = numberForField(f, num(c, 0), "setdatefield");
            writeField(gages, name, value);
        }
        c.n = kTrue;
    });
    AddHostFunction(l, u"getdatefield@$", [this](THostCall &c) {
        Dataset &gages = gageTable();
        const QString name = str(c, 0);
        const int column = gages.fieldIndex(name);
        if (column < 0)
            throw DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
        c.n = dateOfField(gages, column);
    });
    AddHostFunction(l, u"setnumfield@$n", [this](THostCall &c) {
        Dataset &gages = gageTable();
        const QString name = str(c, 0);
        const int column = gages.fieldIndex(name);
        if (column >= 0) {
            const FieldInfo &f = gages.fields()[size_t(column)];
            const double x = num(c, 0);
            // Date fields take the number as a date number; every other field stores it as a
            // number.
            const QVariant value = f.isDateLike() ? QVariant(requireDate(x, "setnumfield")) : numberForField(f, x, "setnumfield");
            writeField(gages, name, value);
        }
        c.n = kTrue;
    });
    AddHostFunction(l, u"getnumfield@$", [this](THostCall &c) {
        Dataset &gages = gageTable();
        const int column = gages.fieldIndex(str(c, 0));
        c.n = column < 0 ? 0 : numberOfField(gages, column);
    });

    // Dates.
    AddHostFunction(l, u"now@", [this](THostCall &c) {
        // The clock of the context is used when it is set; either way only the date is passed on.
        c.n = toDateNumber(context_.clock ? context_.clock->today() : QDate::currentDate());
    });
    // The four numbers arrive last first, so num(c, 3) is the date and num(c, 0) the years.
    AddHostFunction(l, u"incdate@nnnn", [](THostCall &c) { c.n = IncDateNumber(num(c, 3), num(c, 2), num(c, 1), num(c, 0)); });
    AddHostFunction(l, u"datestring$@n", [](THostCall &c) {
        c.s = u16(FormatShortDate(requireDate(num(c, 0), "datestring$").date()));
    });

    // Script SQL.
    AddHostFunction(l, u"dosql@$", [this](THostCall &c) {
        // The SQL runs as written, and nothing of its result reaches the script.
        connection().ExecuteSql(str(c, 0));
        c.n = 0;
    });
    AddHostFunction(l, u"select@$", [this](THostCall &c) { c.n = select(str(c, 0)); });
    AddHostFunction(l, u"selectnext@", [this](THostCall &c) { c.n = selectNext(); });
    // The field name is the first text argument, str(c, 1), and the value the second.
    AddHostFunction(l, u"setselect@$$", [this](THostCall &c) { c.n = setSelect(str(c, 1), str(c, 0)); });
    AddHostFunction(l, u"getselect$@$", [this](THostCall &c) { c.s = u16(getSelect(str(c, 0))); });

    // The window, the platform and the print list.
    AddHostFunction(l, u"refresh@", [this](THostCall &c) {
        if (context_.window)
            for (int page : {PageFindGage, PageOverdue, PageCheckIn})
                context_.window->refreshGrid(page);
        c.n = 0;
    });
    AddHostFunction(l, u"executefile@$$", [this](THostCall &c) {
        // Programs start with the parameter as their one argument (no shell sees it);
        // documents and addresses open with the desktop's application for them.
        c.n = ExecuteFile(str(c, 1), str(c, 0), context_.openUrl) ? kTrue : kFalse;
    });
    AddHostFunction(l, u"clearprint@", [this](THostCall &c) {
        // Clearing keeps the list object, so further PRINT output collects into it.
        if (printList_)
            printList_->clear();
        c.n = 0;
    });
    AddHostFunction(l, u"saveprint@$", [this](THostCall &c) { c.n = savePrint(str(c, 0)); });
    AddHostFunction(l, u"scan$@", [this](THostCall &c) {
        c.s = context_.window ? u16(context_.window->scanText()) : std::u16string();
    });
    AddHostFunction(l, u"setpage@n", [this](THostCall &c) {
        // 2.9 truncates to 2; NaN fails the test and is refused like any page out of range, also
        // when there is no window.
        const double page = std::trunc(num(c, 0));
        if (!(page >= int(PageOverdue) && page <= int(PageCheckIn)))
            fail(QStringLiteral("setpage: there is no page %1").arg(num(c, 0)));
        if (context_.window)
            context_.window->showPage(int(page));
        c.n = 0;
    });
    // Arguments are (field, value, grid), so str(c, 1) is the field name.
    AddHostFunction(l, u"locaterow@$$n", [this](THostCall &c) { c.n = locateRow(str(c, 1), str(c, 0), num(c, 0)); });
    AddHostFunction(l, u"printreport@$", [this](THostCall &c) {
        printReport(str(c, 0), false);
        c.n = 0;
    });
    AddHostFunction(l, u"previewreport@$", [this](THostCall &c) {
        printReport(str(c, 0), true);
        c.n = 0;
    });
    AddHostFunction(l, u"beep@", [](THostCall &c) {
        // The beep goes to the script host that made the call, not to the window.
        c.host.Beep();
        c.n = 0;
    });
}

double IncDateNumber(double date, double days, double months, double years)
{
    // Each count is truncated toward zero first: days 1.9 adds 1 day, and months -0.5 adds none.
    const double wholeDays = std::trunc(days), wholeMonths = std::trunc(months), wholeYears = std::trunc(years);
    double result = date;
    if (wholeDays != 0) {
        // Days are added directly, keeping the time of day: 100.25 plus 3 days gives 103.25.
        result += wholeDays;
        if (!validDateNumber(result))
            fail(QStringLiteral("incdate: the date is outside the years 1 to 9999"));
    }
    if (wholeMonths != 0)
        result = addMonths(result, wholeMonths);
    if (wholeYears != 0)
        result = addMonths(result, wholeYears * 12);
    return result;
}

}  // namespace calvora
