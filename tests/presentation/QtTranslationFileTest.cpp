// The program's Qt translation files against the sources: lupdate collects the texts the
// sources pass to tr() into a copy of the committed file, and every text without a
// finished translation, or whose translation lost a placeholder or the accelerator, is
// listed. A text wrapped in tr() and forgotten in translations/ fails here, not on a
// German user's screen.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "presentation/Translations.h"

using namespace calvora;

namespace {

struct Message {
    QString context;
    QString source;
    QStringList translations;  // one per plural form
    bool unfinished = false;
};

// Reads the messages of a Linguist file; messages lupdate marked obsolete or vanished
// are no longer in the sources and left out.
std::vector<Message> ReadTs(const QString &path)
{
    std::vector<Message> out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    bool numerus = false;
    bool gone = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == u"message" && !gone) {
            out.push_back(message);
            continue;
        }
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"name") {
            context = xml.readElementText();
        } else if (xml.name() == u"message") {
            message = Message();
            message.context = context;
            numerus = xml.attributes().value(QLatin1String("numerus")) == u"yes";
        } else if (xml.name() == u"source") {
            message.source = xml.readElementText();
        } else if (xml.name() == u"translation") {
            const auto type = xml.attributes().value(QLatin1String("type"));
            gone = type == u"obsolete" || type == u"vanished";
            message.unfinished = type == u"unfinished";
            if (!numerus)
                message.translations << xml.readElementText();
        } else if (xml.name() == u"numerusform") {
            message.translations << xml.readElementText();
        }
    }
    return out;
}

QStringList Placeholders(const QString &text)
{
    static const QRegularExpression marker(QStringLiteral("%L?(\\d+|n)"));
    QStringList found;
    for (const auto &m : marker.globalMatch(text))
        found << m.captured(0).remove(u'L');
    found.sort();
    found.removeDuplicates();
    return found;
}

bool HasAccelerator(const QString &text)
{
    static const QRegularExpression accelerator(QStringLiteral("&[^&\\s]"));
    return text.contains(accelerator) && !text.contains(QStringLiteral("&&"));
}

// What is wrong with one message, empty when nothing.
QString Fault(const Message &m)
{
    const auto where = QStringLiteral("%1: %2").arg(m.context, m.source);
    bool empty = m.translations.isEmpty();
    for (const QString &t : m.translations)
        empty = empty || t.isEmpty();
    if (m.unfinished || empty)
        return QStringLiteral("untranslated: ") + where;
    for (const QString &t : m.translations) {
        if (Placeholders(t) != Placeholders(m.source) && !(m.translations.size() > 1 && Placeholders(t).isEmpty()))
            return QStringLiteral("placeholders differ: %1 -> %2").arg(where, t);
        if (HasAccelerator(m.source) && !HasAccelerator(t))
            return QStringLiteral("accelerator lost: %1 -> %2").arg(where, t);
    }
    return {};
}

}  // namespace

TEST(QtTranslationFile, GermanTranslatesEveryTextOfTheSourcesWithItsPlaceholders)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("calvora_de.ts"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(CALVORA_SOURCE_DIR "/translations/calvora_de.ts"), copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);

    QProcess lupdate;
    lupdate.setWorkingDirectory(QStringLiteral(CALVORA_SOURCE_DIR));
    lupdate.start(QStringLiteral(CALVORA_LUPDATE),
                  {QStringLiteral("-silent"), QStringLiteral("-no-obsolete"), QStringLiteral("-locations"), QStringLiteral("none"),
                   QStringLiteral("src"), QStringLiteral("-ts"), copy});
    ASSERT_TRUE(lupdate.waitForFinished(300000)) << "lupdate did not run: " << CALVORA_LUPDATE;
    // Silent, lupdate speaks only of calls it cannot read (a class without Q_OBJECT, a
    // context it cannot tell): texts that would stay English.
    const QString complaints = QString::fromUtf8(lupdate.readAllStandardError()).trimmed();
    ASSERT_EQ(lupdate.exitCode(), 0) << complaints.toStdString();
    EXPECT_TRUE(complaints.isEmpty()) << complaints.toStdString();

    const std::vector<Message> messages = ReadTs(copy);
    ASSERT_FALSE(messages.empty());
    QStringList faults;
    for (const Message &m : messages) {
        if (const QString fault = Fault(m); !fault.isEmpty())
            faults << fault;
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " of " << messages.size() << " texts:\n"
                                  << faults.join(u'\n').toStdString();
}

TEST(QtTranslationFile, GermanBuildsWithoutWarnings)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess lrelease;
    lrelease.setProcessChannelMode(QProcess::MergedChannels);
    lrelease.start(QStringLiteral(CALVORA_LRELEASE), {QStringLiteral("-silent"),
                                                     QStringLiteral(CALVORA_SOURCE_DIR "/translations/calvora_de.ts"),
                                                     QStringLiteral("-qm"), dir.filePath(QStringLiteral("de.qm"))});
    ASSERT_TRUE(lrelease.waitForFinished(300000)) << "lrelease did not run: " << CALVORA_LRELEASE;
    EXPECT_EQ(lrelease.exitCode(), 0);
    EXPECT_EQ(lrelease.readAll().trimmed().toStdString(), "");
}

TEST(QtTranslationFile, LanguageFilesNameTheLocaleOfTheirTranslation)
{
    struct Case {
        const char *file;
        const char *localeKey;
        const char *locale;
    };
    const Case cases[] = {
        {"German.lang", "", "de"},
        {"/data/Deutsch.lang", "", "de"},     // the base name, whatever the folder
        {"FRANÇAIS.lang", "", "fr"},          // without regard to case
        {"francais.lang", "", "fr"},
        {"Werkstatt.lang", "de", "de"},       // a name of its own says its locale
        {"German.lang", " de_AT ", "de_AT"},  // the key wins over the name
        {"Klingon.lang", "", ""},             // no translation: only the captions
        {"German.txt.lang", "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LanguageLocale(QString::fromUtf8(c.file), QString::fromUtf8(c.localeKey)), QLatin1String(c.locale))
            << c.file << " / " << c.localeKey;
}
