/*
 * Holds the calvora-admin help texts as compile-time constants and hands them out as string views.
 * kFullUsage gives every subcommand's synopsis, the commands, the global options and the exit
 * statuses, while kCommands pairs each subcommand name with its own longer help. FullUsage returns
 * the full text unchanged. CommandHelp scans the table for an exact name match and falls back to
 * the full text. Callers such as AuditCommand pass a fixed name like "audit" to get the text they
 * repeat on a usage error. Nothing here is mutable, so the functions can be called in any order
 * and any number of times.
 */
#include "AdminHelp.h"

namespace calvora::admin {

namespace {

// One entry of the per-command help table. Both members view string literals, so an entry owns no
// storage and the whole table can be constexpr.
struct Command {
    // Compared with the whole command argument by exact, case-sensitive equality, so "Audit" or
    // "aud" match no entry.
    std::string_view name;
    // The command's complete help. Each one starts with its own "usage:" lines and ends with a
    // newline, so it can be printed as it is without adding a line break.
    std::string_view help;
};

// Adjacent literals are joined at compile time into one text that ends with a newline. It runs
// from the usage synopses through a short note on DBFILE and passwords, then the Commands and
// Options sections, and closes with the exit statuses, with an empty line between the parts. It
// names the same fifteen subcommands that kCommands has entries for, so each name in the synopsis
// also has its own help. AuditCommand follows the exit line: 0 when the chain holds, 1 when
// verification or opening fails.
constexpr std::string_view kFullUsage =
    "usage: calvora-admin init DBFILE\n"
    "       calvora-admin demo DBFILE [--gages N] [--seed S] [--today YYYY-MM-DD]\n"
    "       calvora-admin check DBFILE\n"
    "       calvora-admin field add DBFILE --table gagemaster|calibrationheader NAME TYPE\n"
    "       calvora-admin field drop DBFILE --table gagemaster|calibrationheader NAME\n"
    "       calvora-admin clean DBFILE\n"
    "       calvora-admin export DBFILE --table TABLE [--filter EXPR] --out FILE.csv|.xlsx [--no-bom]\n"
    "       calvora-admin import DBFILE --table TABLE --in FILE.csv [--key C1,C2] [--dry-run] [--skip-bad]\n"
    "       calvora-admin import-access SOURCE.mdb|.accdb TARGET.mdb [--tables T1,T2,...] [--dry-run]\n"
    "       calvora-admin calibration add DBFILE --gage SERIAL [--suffix S] --date YYYY-MM-DD --by NAME\n"
    "                     [--rule simple|guard[:r]] --reading \"TEST POINT=AS_FOUND[/AS_LEFT][@U]\"... [--json]\n"
    "                     [--standard SERIAL]... [--override-reason TEXT]\n"
    "       calvora-admin testpoint set DBFILE --gage SERIAL NAME --nominal N --lower L --upper U\n"
    "                     [--unit U] [--uncertainty U]\n"
    "       calvora-admin passwords DBFILE [--storage argon2id|legacy]\n"
    "       calvora-admin standard mark|unmark DBFILE --gage SERIAL [--suffix S]\n"
    "TYPE is one of Integer, Text(50), Memo, Date, Decimal, Boolean.\n"
    "       calvora-admin [--data-folder DIR] user add NAME [--full-name TEXT] [--group G]... [--permission P]...\n"
    "       calvora-admin [--data-folder DIR] user passwd NAME\n"
    "       calvora-admin [--data-folder DIR] user disable NAME\n"
    "       calvora-admin [--data-folder DIR] user list\n"
    "       calvora-admin [--data-folder DIR] group add NAME [--permission P]...\n"
    "       calvora-admin audit verify DBFILE|DSNFILE\n"
    "       calvora-admin [--user NAME] COMMAND ...\n"
    "       calvora-admin [COMMAND] --help | --version\n"
    "DBFILE is a database file, or a file DSN (*.dsn) of a database server.\n"
    "Passwords are read from standard input, one line.\n"
    "\n"
    "Commands:\n"
    "  init      create a database as the program does\n"
    "  demo      create a database filled with demonstration gages\n"
    "  check     report missing tables and columns\n"
    "  field     add or drop a user column of the gage or calibration table\n"
    "  clean     remove calibrations, test points and results whose parent row is gone\n"
    "  export    write a table to a CSV or XLSX file\n"
    "  import    read a CSV file into a table, matching rows on a key\n"
    "  import-access  copy an Access database into a new Calvora database\n"
    "  calibration  record a calibration with readings and print the verdicts\n"
    "  testpoint    set the nominal value, limits, unit and uncertainty of a test point\n"
    "  passwords    show or set how the database stores passwords\n"
    "  standard     mark a gage as a reference standard, or unmark it\n"
    "  user      add, list and disable users, set a password\n"
    "  group     add a group\n"
    "  audit     check the audit trail's hash chain and list changes made outside Calvora\n"
    "\n"
    "Options:\n"
    "  --data-folder DIR     the data folder whose Calvora.ini names the database and its\n"
    "                        password key (user and group; default: the user data folder)\n"
    "  --user NAME           the login name the changes are recorded under in the audit trail\n"
    "                        (default: the system user running the tool); before the command\n"
    "  -h, --help            show this help, or a command's (calvora-admin user --help)\n"
    "  --version             show the version and exit\n"
    "\n"
    "Exit status: 0 done, 1 refused or failed (the reason on standard error), 2 usage error.\n";

// CommandHelp searches the entries in order and returns the first one whose name matches. All
// fifteen names are distinct, so the order only changes how many comparisons a lookup takes. The
// entries are not sorted (audit comes first), so a lookup is a linear scan, which suits fifteen
// short names. The per-command texts carry details the full usage leaves out, such as the
// calibration command's out-of-tolerance event or the rule that the last enabled administrator
// cannot be disabled. A new subcommand needs an entry here as well as a synopsis line in
// kFullUsage, or CommandHelp gives the full text for it.
constexpr Command kCommands[] = {
    {"audit",
     "usage: calvora-admin audit verify DBFILE|DSNFILE\n"
     "Walks the audit trail in order and checks each entry's SHA-256 against its content\n"
     "and the entry before it; names the first entry that does not match (edited, removed\n"
     "or inserted by other means). Then compares the rows of the audited tables with the\n"
     "newest values the trail recorded and lists each field that differs, changed outside\n"
     "Calvora (for example with an SQL shell), as TABLE KEY FIELD: audited VALUE, now VALUE.\n"
     "Rows from before the trail began are not compared.\n"
     "Exit status: 0 the chain holds and nothing was changed outside, 1 a broken chain,\n"
     "changes outside or a database that cannot be read, 2 usage error.\n"},
    {"init",
     "usage: calvora-admin init DBFILE\n"
     "Creates the database DBFILE with every table, as the program does on its first start;\n"
     "adds the tables to an empty database of a server. DBFILE is a database file, or a\n"
     "file DSN (*.dsn) of a database server.\n"},
    {"demo",
     "usage: calvora-admin demo DBFILE [--gages N] [--seed S] [--today YYYY-MM-DD]\n"
     "Creates a database filled with demonstration gages, test points and calibrations.\n"
     "  --gages N             how many gages\n"
     "  --seed S              the seed of the random figures (the same seed, the same data)\n"
     "  --today YYYY-MM-DD    the day the due dates are counted from (default: today)\n"},
    {"check",
     "usage: calvora-admin check DBFILE\n"
     "Reports missing tables and columns, one a line, or \"ok\"; exit status 1 when\n"
     "something is missing.\n"},
    {"field",
     "usage: calvora-admin field add DBFILE --table gagemaster|calibrationheader NAME TYPE\n"
     "       calvora-admin field drop DBFILE --table gagemaster|calibrationheader NAME\n"
     "Adds or drops a user column of the gage table (gagemaster) or the calibration table\n"
     "(calibrationheader). TYPE is one of Integer, Text(50), Memo, Date, Decimal, Boolean.\n"
     "The columns the program needs cannot be dropped.\n"
     "  --table TABLE         gagemaster or calibrationheader\n"},
    {"clean",
     "usage: calvora-admin clean DBFILE\n"
     "Removes calibrations, test points and results whose parent row is gone.\n"},
    {"export",
     "usage: calvora-admin export DBFILE --table TABLE [--filter EXPR] --out FILE.csv|.xlsx [--no-bom]\n"
     "Writes a table's rows (by its key) to a CSV file (RFC 4180, UTF-8, dates YYYY-MM-DD,\n"
     "numbers in C notation) or, for FILE.xlsx, a spreadsheet with typed cells. Test points\n"
     "and calibrations get their gage's serial number and suffix in front.\n"
     "  --table TABLE         gagemaster, testpoints, calibrationheader, testpointresults, ...\n"
     "  --filter EXPR         only the rows the list filter EXPR keeps (\"frequency > 6\")\n"
     "  --out FILE            the file to write; .xlsx writes a spreadsheet, else CSV\n"
     "  --no-bom              no UTF-8 byte order mark at the start of a CSV file\n"},
    {"import",
     "usage: calvora-admin import DBFILE --table TABLE --in FILE.csv [--key C1,C2] [--dry-run] [--skip-bad]\n"
     "Reads a CSV file whose first line names the columns. Rows are matched on the key:\n"
     "new keys are inserted, existing rows updated in the columns the file has. Prints\n"
     "inserted, updated, unchanged and refused, and each refused line with its line number,\n"
     "column and reason. Nothing is written when a line is refused, unless --skip-bad.\n"
     "Test points and calibrations find their gage by the columns gagesn and suffix.\n"
     "  --table TABLE         gagemaster, testpoints or calibrationheader\n"
     "  --in FILE             the CSV file\n"
     "  --key C1,C2           the columns to match on (default gagesn,suffix; test points\n"
     "                        add test_point, calibrations calibrationdate)\n"
     "  --dry-run             check and count, write nothing\n"
     "  --skip-bad            write the good lines and report the refused ones\n"},
    {"import-access",
     "usage: calvora-admin import-access SOURCE.mdb|.accdb TARGET.mdb [--tables T1,T2,...] [--dry-run]\n"
     "Copies every table (or the listed ones) of an Access database into a new Calvora\n"
     "database TARGET.mdb, in one transaction. Calvora's own tables in the source keep the\n"
     "program's keys and indexes. An existing TARGET is refused; an encrypted or damaged\n"
     "source leaves no TARGET behind. Progress goes to standard error.\n"
     "  --tables T1,T2        only these tables\n"
     "  --dry-run             read every row, write nothing\n"},
    {"calibration",
     "usage: calvora-admin calibration add DBFILE --gage SERIAL [--suffix S] --date YYYY-MM-DD --by NAME\n"
     "                     [--rule simple|guard[:r]] --reading \"TEST POINT=AS_FOUND[/AS_LEFT][@U]\"... [--json]\n"
    "                     [--standard SERIAL]... [--override-reason TEXT]\n"
     "Records a calibration of the gage as the program's Save New Calibration does (one\n"
     "transaction; the due date moves on by the gage's frequency from --date), judges the\n"
     "readings of test points that have limits and prints the verdicts. Readings of test\n"
     "points without limits are stored as their free-text result. A calibration whose\n"
     "verdict is Adjusted or Fail opens an out-of-tolerance event.\n"
     "  --gage SERIAL         the gage's serial number\n"
     "  --suffix S            its suffix, when several gages share the serial number\n"
     "  --date YYYY-MM-DD     the calibration date\n"
     "  --by NAME             who calibrated\n"
     "  --rule RULE           simple (acceptance within the limits) or guard[:r] (guard band\n"
     "                        w = r x U, r = 1 by default); default: the gage's own rule\n"
     "  --reading TEXT        TEST POINT=AS_FOUND[/AS_LEFT][@U] (repeatable); numbers in C notation\n"
     "  --json                print one JSON object: calibration_id, test_points (readings,\n"
     "                        verdicts, TUR), verdict, oot_event_id\n"
     "  --standard SERIAL     a reference standard used (repeatable); stored with what it was\n"
     "                        then: serial number, last calibration, due date. A standard due\n"
     "                        before --date, out for calibration or inactive is refused\n"
     "  --override-reason T   go on with a refused standard; the reason is stored\n"
     "Exit status: 0 recorded, 1 data error (unknown gage or test point, a reading that is\n"
     "not a number, a refused standard), 2 usage error.\n"},
    {"standard",
     "usage: calvora-admin standard mark|unmark DBFILE --gage SERIAL [--suffix S]\n"
     "Marks a gage as a reference standard (calibrations then name it as a standard used and\n"
     "the impact report lists them), or unmarks it. Marking twice changes nothing.\n"
     "  --gage SERIAL         the gage's serial number\n"
     "  --suffix S            its suffix, when several gages share the serial number\n"
     "Exit status: 0 done, 1 unknown gage, 2 usage error.\n"},
    {"testpoint",
     "usage: calvora-admin testpoint set DBFILE --gage SERIAL NAME --nominal N --lower L --upper U\n"
     "                     [--unit U] [--uncertainty U]\n"
     "Sets what the gage's test point NAME is judged against: the nominal value, the\n"
     "absolute lower and upper limits, the unit and the default expanded uncertainty U\n"
     "(k = 2). Numbers keep the decimals written (12.500 stays 12.500).\n"
     "  --gage SERIAL         the gage's serial number\n"
     "  --nominal N           the nominal value\n"
     "  --lower L             the lower limit\n"
     "  --upper U             the upper limit\n"
     "  --unit U              the unit (mm, N, ...)\n"
     "  --uncertainty U       the expanded uncertainty U (k = 2) of a reading\n"},
    {"passwords",
     "usage: calvora-admin passwords DBFILE [--storage argon2id|legacy]\n"
     "Prints how the database stores passwords. argon2id: new and changed passwords are\n"
     "salted Argon2id hashes and every character counts; a user whose password is still\n"
     "in the legacy form moves to Argon2id at the next login. Older installations cannot\n"
     "log in then. legacy: the form older installations read (only the first ten\n"
     "characters count); users move back at their next login. New databases use argon2id.\n"
     "  --storage NAME        set argon2id or legacy first\n"},
    {"user",
     "usage: calvora-admin [--data-folder DIR] user add NAME [--full-name TEXT] [--group G]... [--permission P]...\n"
     "       calvora-admin [--data-folder DIR] user passwd NAME\n"
     "       calvora-admin [--data-folder DIR] user disable NAME\n"
     "       calvora-admin [--data-folder DIR] user list\n"
     "Administers the users of the installation whose settings (Calvora.ini) are in DIR\n"
     "(default: the user data folder). Passwords are read from standard input, one line,\n"
     "without echo on a terminal. The last enabled user who holds \"Administration\" cannot\n"
     "be disabled.\n"
     "  --data-folder DIR     the data folder of the installation\n"
     "  --full-name TEXT      the user's full name\n"
     "  --group G             a group the user belongs to (repeatable)\n"
     "  --permission P        a permission the user holds (repeatable)\n"},
    {"group",
     "usage: calvora-admin [--data-folder DIR] group add NAME [--permission P]...\n"
     "Adds a group of users with its permissions.\n"
     "  --data-folder DIR     the data folder of the installation\n"
     "  --permission P        a permission the group holds (repeatable)\n"},
};

}  // namespace

// Returns a view of the constant, which lives for the whole program, so callers may keep the view
// without copying it.
std::string_view FullUsage()
{
    // Nothing is built or copied here: the view points at the literal's characters, and its length
    // is fixed at compile time.
    return kFullUsage;
}

// Each call scans kCommands once. Both possible results view static storage, so the returned view
// stays valid after the argument's buffer is gone.
std::string_view CommandHelp(std::string_view command)
{
    // Whole views are compared. For "import-access", the earlier entry "import" fails because the
    // lengths differ, and the scan goes on to the "import-access" entry and returns its text.
    for (const Command &c : kCommands)
        if (c.name == command)
            return c.help;
    // Reached for an empty name, a name in another case, or any word that is not a subcommand. For
    // example, "users" is compared with all fifteen names, matches none and gets the full usage.
    return kFullUsage;
}

}  // namespace calvora::admin
