// The language chosen on Settings - Other speaks through the whole window: started the
// way the program starts (the Qt translation installed before the window is built), a
// German choice shows the tr() texts of the settings pages, the Scripts window and the
// grids' pop-up menus in German, and the English default leaves them as they were.
#include <QGroupBox>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include "JourneyFixture.h"
#include "app/ProgramTranslations.h"
#include "app/workbench/ScriptWorkbench.h"
#include "settings/ui/FileMenuView.h"
#include "ui/Ribbon.h"

namespace calvora::test {

namespace {

struct LanguageCase {
    const char *name;
    const char *languageFile;  // copied from the shipped ones; nullptr: the English default
    const char *findGageTab;
    const char *tapeBox;       // Settings - Labels
    const char *statusList;    // Settings - Status, the list's accessible name
    const char *runButton;     // Scripts window
    const char *sortAscending; // a grid heading's pop-up menu
};

const LanguageCase kLanguages[] = {
    {"German", "German.lang", "Prüfmittel suchen", "Etikettenband", "Statusliste", "Ausführen", "Aufsteigend sortieren"},
    {"English", nullptr, "Find Gage", "Label Tape", "Status List", "Run", "Sort Ascending"},
};

class LanguageJourney : public JourneyTest, public ::testing::WithParamInterface<LanguageCase> {
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        if (const char *file = GetParam().languageFile) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(CALVORA_LANGUAGE_FOLDER "/") + QLatin1String(file),
                                    udf + QLatin1String(file)));
            writeSettings("LanguageFile=" + QByteArray(file) + "\n");
        }
    }

    // The File menu opened from the ribbon and `item` clicked in its list.
    static void openFileMenuItem(MainWindow &w, FileMenuView::Item item)
    {
        if (!w.isFileMenuOpen()) {
            ASSERT_TRUE(click(w.ribbon()->fileButton()));
        }
        QListWidget *items = w.fileMenu()->itemList();
        QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, items->visualItemRect(w.fileMenu()->listItem(item)).center());
        settle();
    }

    template <class W>
    static W *shown(QWidget *parent, const QString &objectName)
    {
        W *widget = parent->findChild<W *>(objectName);
        EXPECT_NE(widget, nullptr) << objectName.toStdString();
        EXPECT_TRUE(widget && widget->isVisible()) << objectName.toStdString();
        return widget;
    }
};

}  // namespace

TEST_P(LanguageJourney, TheChosenLanguageSpeaksOnSettingsPagesScriptsAndGridMenus)
{
    const LanguageCase &c = GetParam();
    const ProgramTranslations translations(ChosenTranslationLocale(udf));
    EXPECT_EQ(translations.installed(), c.languageFile != nullptr);
    auto w = startWindow();
    ASSERT_TRUE(w);

    // A grid heading's pop-up menu.
    ASSERT_TRUE(clickTab(w.get(), QString::fromUtf8(c.findGageTab)));
    QHeaderView *header = w->grid(PageFindGage)->view()->header();
    auto items = std::make_shared<QStringList>();
    // The menu runs its own event loop: read it once it shows, then close it.
    auto poll = std::make_shared<std::function<void(int)>>();
    *poll = [items, poll](int triesLeft) {
        if (QMenu *menu = openMenu()) {
            for (QAction *a : menu->actions())
                *items << a->text();
            menu->close();
        } else if (triesLeft > 0) {
            QTimer::singleShot(20, [poll, triesLeft] { (*poll)(triesLeft - 1); });
        }
    };
    QTimer::singleShot(0, [poll] { (*poll)(200); });
    rightClick(header->viewport(), QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
    EXPECT_TRUE(items->contains(QString::fromUtf8(c.sortAscending))) << items->join(u'|').toStdString();

    // Settings pages: texts that no language file key covers.
    openFileMenuItem(*w, FileMenuView::SettingsLabels);
    auto *tape = shown<QGroupBox>(w.get(), QStringLiteral("LabelTapeBox"));
    ASSERT_NE(tape, nullptr);
    EXPECT_EQ(tape->title(), QString::fromUtf8(c.tapeBox));
    openFileMenuItem(*w, FileMenuView::SettingsStatus);
    auto *statusList = shown<QListWidget>(w.get(), QStringLiteral("statusList"));
    ASSERT_NE(statusList, nullptr);
    EXPECT_EQ(statusList->accessibleName(), QString::fromUtf8(c.statusList));

    // The Scripts window.
    openFileMenuItem(*w, FileMenuView::Scripts);
    ScriptWorkbench *bench = w->scriptWorkbench();
    ASSERT_NE(bench, nullptr);
    auto *run = shown<QPushButton>(bench, QStringLiteral("scriptRun"));
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->text(), QString::fromUtf8(c.runButton));
    EXPECT_EQ(run->accessibleName(), run->text());
    bench->close();
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageJourney, ::testing::ValuesIn(kLanguages),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace calvora::test

namespace calvora::test {

// The translation follows the captions: only a language file the settings page lists
// has one, and only a file that says or is named for its locale.
TEST(ChosenTranslation, OnlyALanguageOfTheListWithAKnownLocaleHasOne)
{
    struct Case {
        const char *name;
        QByteArray languageFile;
        const char *locale;
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString udf = dir.path() + QLatin1Char('/');
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(udf + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(QStringLiteral("German.lang"), "[Language]\nT_FILE=Datei\n");
    write(QStringLiteral("Werkstatt.lang"), "[Language]\nLocale=de\nT_FILE=Datei\n");
    write(QStringLiteral("Klingon.lang"), "[Language]\nT_FILE=De'wI'\n");
    write(QStringLiteral("Deutsch.lang"), "no language section");
    const Case cases[] = {
        {"by its name", "German.lang", "de"},
        {"by its Locale key", "Werkstatt.lang", "de"},
        {"unknown language: captions only", "Klingon.lang", ""},
        {"a file that cannot be used", "Deutsch.lang", ""},
        {"a deleted file", "Francais.lang", ""},
        {"a full path is not on the list", (udf + QStringLiteral("German.lang")).toUtf8(), ""},
        {"the English default", "Default - English", ""},
        {"nothing chosen", "", ""},
    };
    for (const Case &c : cases) {
        write(QStringLiteral("Calvora.ini"), "[Calvora]\nLanguageFile=" + c.languageFile + "\n");
        EXPECT_EQ(ChosenTranslationLocale(udf), QLatin1String(c.locale)) << c.name;
    }
}

}  // namespace calvora::test
