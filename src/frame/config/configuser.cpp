// The configuration editor's user settings page: the vehicle lists' saved yards, the user's
// flags and bidding screen style, and the sound that tells of new cars.
#include "frame/config/configuration.h"

#include "frame/config/configlist.h"
#include "frame/connection/notificationsound.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/radiogroup.h"
#include "frame/datamodule/dmmain.h"
#include "frame/interaction/interaction.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Writes one of the user's settings; a refused write is shown and the answer is false, so the
// page never shows a value as chosen that the database does not hold.
bool writeUserSetting(QWidget *page, TdmMain *dm, const QString &name, const QString &value)
{
    // An answer of 1 counts as saved; every other answer takes the error path below.
    if (dm->SetUserSetting(name, value) == 1)
        return true;
    // The reason is fetched straight after the refused write, before further work on the data
    // module. Without one the message stays a single line.
    const QString why = dm->LastSQLError();
    Interaction().Error(page, QStringLiteral("User Settings"),
                        QStringLiteral("The setting %1 was not saved.").arg(name) +
                            (why.isEmpty() ? QString() : QStringLiteral("\n") + why));
    return false;
}

} // namespace

// Builds the widgets and connects them, but reads no setting: readUserSettings does that, and it
// relies on the boxes, the radio group and the edit made here. A change to a box or to the style
// is written at once, while the sound file is written by its Set button.
void TfrmConfiguration::buildUserSettingsPage()
{
    QWidget *page = addPage("tshUserSettings", QStringLiteral("User Settings"));
    // The value holds a yard id as text, or a code. '0' or null gives 'ALL', '-11' and '-22' give
    // their group names, and '17' gives the short name of yard 17, or 'ALL' when there is no such
    // yard. The id is cast to text rather than the value to a number, so a value that is not
    // numeric cannot break the query. The columns are compared in upper case, so the bound names
    // have to be upper case too.
    TConfigList *tabs = addList(
        page, QStringLiteral("TabYards"),
        QStringLiteral("select S.*, case when S.tab_name is null then null "
                       "when coalesce(S.value, '0') = '0' then 'ALL' when S.value = '-11' then 'ALL Non-Network' "
                       "when S.value = '-22' then 'ALL Network' else coalesce((select L.short_name from pl_location L "
                       "where L.id::text = S.value), 'ALL') end as location_name from app_user_settings S "
                       "where upper(S.app_name) = :app_name and upper(S.user_name) = :user_name and "
                       "upper(S.domain_name) = :domain_name and S.tab_name is not null order by S.tab_name, S.value_name"),
        QStringLiteral("app_user_settings"), QString(),
        ListColumns({{"tab_name", "TAB Name"}, {"value_name", "Value Name"}, {"value", "Value"}, {"location_name", "Location Name"}}));
    SetListCaption(tabs, QStringLiteral("Yard Setting For Vehicle TABs"));
    // The vehicle lists write these rows; here they can only go.
    tabs->SetReadOnly(true, true);
    // The vehicle lists can change these rows while the editor is open, so the list belongs to
    // those read at every showing.
    m_pageRereads[page] << tabs;

    auto *settings = new QGroupBox(QStringLiteral("User Settings"), page);
    auto *rows = new QVBoxLayout(settings);
    // The first text of each pair is at once the setting's name, the key in UserFlags and, after
    // "chk", the object name. readUserSettings looks the boxes up by the same texts, so a change
    // here has to be made there too.
    for (const auto &[name, caption] : {std::pair{"VBLoadPicture", "VB Load Picture"}, std::pair{"PromptOnExit", "Prompt On Exit"},
                                        std::pair{"ChartOnLogin", "Chart On Login"}}) {
        auto *box = Named(QByteArray("chk").append(name).constData(), new QCheckBox(QLatin1String(caption), settings));
        const QString setting = QLatin1String(name);
        // Connected to clicked, which setChecked does not emit, so filling the page in
        // readUserSettings writes nothing back.
        connect(box, &QCheckBox::clicked, this, [this, box, setting](bool on) {
            if (!writeUserSetting(this, DataModule(), setting, on ? QStringLiteral("1") : QStringLiteral("0"))) {
                // The box has already changed when the slot runs, so !on is the state before the
                // click, which the database still holds.
                const QSignalBlocker quiet(box);
                box->setChecked(!on);
            }
        });
        UserFlags.insert(setting, box);
        rows->addWidget(box);
    }
    rgVBScreen = Named("rgVBScreen", new TRadioGroup(QStringLiteral("VB Screen Style"), settings));
    rgVBScreen->SetItems({QStringLiteral("Salvage"), QStringLiteral("Whole Car")});
    connect(rgVBScreen, &TRadioGroup::itemIndexChanged, this, [this](int index) {
        // Index 1 (Whole Car) is stored as 2; any other index, also -1 for no choice, is stored as
        // 1.
        const int kind = index == 1 ? 2 : 1;
        if (!writeUserSetting(this, DataModule(), QStringLiteral("VBSCREEN"), QString::number(kind))) {
            // Back to the style still in force.
            const QSignalBlocker quiet(rgVBScreen);
            rgVBScreen->SetItemIndex(DataModule()->Session.VBScreenKind == 2 ? 1 : 0);
            return;
        }
        // Set after the write has succeeded, so that a refused one can restore the radio group
        // from the session.
        DataModule()->Session.VBScreenKind = kind;
    });
    rows->addWidget(rgVBScreen);

    auto *sound = new QGroupBox(QStringLiteral("You've Got Cars Sound"), page);
    edtGotCars = Named("edtGotCars", new QLineEdit(sound));
    btnFindGotCars = NamedButton(sound, "btnFindGotCars", QStringLiteral("Find..."));
    btnSetGotCars = NamedButton(sound, "btnSetGotCars", QStringLiteral("Set"));
    btnPlayGotCars = NamedButton(sound, "btnPlayGotCars", QStringLiteral("Play"));
    auto *line = new QHBoxLayout(sound);
    line->addWidget(new QLabel(QStringLiteral("File Name"), sound));
    line->addWidget(edtGotCars, 1);
    line->addWidget(btnFindGotCars);
    line->addWidget(btnSetGotCars);
    line->addWidget(btnPlayGotCars);
    // Find just fills the edit; nothing is stored until Set is clicked. The dialog starts at the
    // path in the edit, or at the "Shared" folder beside the program when the edit is empty. An
    // empty answer leaves the edit as it was.
    connect(btnFindGotCars, &QPushButton::clicked, this, [this] {
        const QString current = edtGotCars->text();
        const QString start = current.isEmpty() ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Shared"))
                                                : current;
        const QString chosen = Interaction().ChooseFile(this, TInteraction::FileChoice::Open, QStringLiteral("Find"), start,
                                                        QStringLiteral("Media files (*.wav *.WAV)"));
        if (!chosen.isEmpty())
            edtGotCars->setText(chosen);
    });
    // The text is stored as typed, empty text included; whether the file exists is asked when it
    // is played. The result can be ignored because writeUserSetting has already shown a failure.
    connect(btnSetGotCars, &QPushButton::clicked, this,
            [this] { writeUserSetting(this, DataModule(), QStringLiteral("GOTCARS"), edtGotCars->text()); });
    connect(btnPlayGotCars, &QPushButton::clicked, this, [this] { btnPlayGotCarsClick(); });

    page->layout()->addWidget(settings);
    page->layout()->addWidget(sound);
    m_pageSteps[page] = [this] { readUserSettings(); };
}

void TfrmConfiguration::readUserSettings()
{
    TdmMain *dm = DataModule();
    // The fallback stands for a setting that is missing or not a number. A stored "0" is a number
    // and stays 0, so VBLoadPicture is ticked when nothing is stored but not when "0" is.
    const auto number = [dm](const QString &name, int fallback) {
        bool ok = false;
        const int value = dm->GetUserSetting(name).toInt(&ok);
        return ok ? value : fallback;
    };
    UserFlags.value(QStringLiteral("VBLoadPicture"))->setChecked(number(QStringLiteral("VBLoadPicture"), 1) > 0);
    UserFlags.value(QStringLiteral("PromptOnExit"))->setChecked(number(QStringLiteral("PromptOnExit"), 0) > 0);
    UserFlags.value(QStringLiteral("ChartOnLogin"))->setChecked(number(QStringLiteral("ChartOnLogin"), 0) > 0);
    edtGotCars->setText(dm->GetUserSetting(QStringLiteral("GOTCARS")));
    const QString screen = dm->GetUserSetting(QStringLiteral("VBSCREEN"));
    // Signals stay on in this branch, unlike the one below: the session's kind is not set here but
    // in the handler of itemIndexChanged.
    if (screen == QLatin1String("2")) {
        rgVBScreen->SetItemIndex(1);
    } else {
        // Anything but "1" or "2" shows as Salvage and is written back as "1".
        const QSignalBlocker quiet(rgVBScreen);
        rgVBScreen->SetItemIndex(0);
        dm->Session.VBScreenKind = 1;
        if (screen != QLatin1String("1"))
            writeUserSetting(this, dm, QStringLiteral("VBSCREEN"), QStringLiteral("1"));
    }
}

// Plays the stored file, not the one in the edit, so a file picked with Find has to be stored with
// Set first. Text in the edit that was not stored is lost: it is replaced by the stored path, or
// cleared when there is no file to play.
void TfrmConfiguration::btnPlayGotCarsClick()
{
    const QString file = DataModule()->GetUserSetting(QStringLiteral("GOTCARS"));
    // The setting goes with the user but the file is looked for on this computer, so a path stored
    // at one workstation may not exist at another.
    if (!file.isEmpty() && QFileInfo::exists(file)) {
        edtGotCars->setText(file);
        PlayNotificationSound(file, this);
        return;
    }
    edtGotCars->clear();
    Interaction().Inform(this, windowTitle(),
                         QStringLiteral("You do not have correct Got Cars Media file assigned to the Zelto user!!!\r\n"
                                        "Please use Find to locate Got Cars Media file than Set to save this setting!"));
}
