// The login dialog and the answers it remembers per program, port and host.
#include "modalwatcher.h"
#include "frame/startup/login.h"
#include "frame/startup/startupsettings.h"
#include "frame/ucl/registry.h"
#include "frame/ucl/ucl.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

namespace tst_login {

class TestLogin : public QObject
{
    Q_OBJECT

private:
    // What the dialog showed when it opened, copied before runLogin types its own answers over it.
    struct Seen
    {
        QString domain;
        QStringList domains;
        QString user;
        QString password;
        bool passwordFocused = false;
    };

    // Raised before use, so the first host is host1.test.
    int m_hostCounter = 0;

    // Each test talks to a host of its own, so remembered answers never leak between tests.
    void useFreshHost()
    {
        // Host and port are both part of the settings section's name, so a new host means a
        // section without entries. Call this before LoginSectionName.
        SetServerHost(QStringLiteral("host%1.test").arg(++m_hostCounter));
        SetServerPortText(QStringLiteral("9201"));
    }

    // Runs Login; the dialog is filled with the given answers and closed with OK or Cancel.
    static bool runLogin(Seen &seen, const QString &domain, const QString &user, const QString &password, bool ok)
    {
        ModalWatcher watcher;
        // Login blocks until the dialog closes, so the handler is installed beforehand and does
        // its work from inside that call. The captured references stay valid because Login returns
        // before runLogin does.
        watcher.onDialog = [&](QWidget *w) {
            auto *dialog = qobject_cast<TfrmLoginBase *>(w);
            // QVERIFY returns from this handler only, not from the test, and then leaves the
            // dialog unanswered.
            QVERIFY(dialog);
            seen.domain = dialog->cboDomain->currentText();
            for (int i = 0; i < dialog->cboDomain->count(); ++i)
                seen.domains << dialog->cboDomain->itemText(i);
            seen.user = dialog->txtUser->text();
            seen.password = dialog->txtPassword->text();
            // The field the dialog gives the focus to: the window itself may not be active yet
            // on a loaded machine, so hasFocus() would still be false.
            seen.passwordFocused = dialog->focusWidget() == dialog->txtPassword;
            // Typing starts only after everything shown has been copied to seen.
            dialog->cboDomain->setCurrentText(domain);
            dialog->txtUser->setText(user);
            dialog->txtPassword->setText(password);
            (ok ? dialog->btnOk : dialog->btnCancel)->click();
        };
        return Login([] { return new TfrmLogin; }, nullptr, true);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Must come before the removal below, so that the file name is looked up in test mode and
        // not among the user's own settings.
        QStandardPaths::setTestModeEnabled(true);
        // Test mode keeps its settings between runs; every run starts from none.
        QFile::remove(WinProfile::fileName());
    }

    void firstRunThenRemembered()
    {
        useFreshHost();
        Seen first;
        QVERIFY(runLogin(first, QStringLiteral("DEMO"), QStringLiteral("admin"), QStringLiteral("secret"), true));
        QCOMPARE(first.domain, QString());
        QCOMPARE(first.user, QString());
        QCOMPARE(first.domains, QStringList());

        const QString section = LoginSectionName();
        // The name is made of program, port and host, for example tst_login:9201:host1.test for
        // the first host.
        QCOMPARE(section, QStringLiteral("tst_login:9201:host%1.test").arg(m_hostCounter));
        QCOMPARE(ReadProfileValue(section, QStringLiteral("Domain"), {}), QStringLiteral("DEMO"));
        QCOMPARE(ReadProfileValue(section, QStringLiteral("UserName"), {}), QStringLiteral("admin"));
        QCOMPARE(ReadProfileValue(section, QStringLiteral("Domains"), {}), QStringLiteral("DEMO"));
        // The password is kept for the session only, never written.
        QCOMPARE(GetLoginPassword(), QStringLiteral("secret"));
        QCOMPARE(ReadProfileValue(section, QStringLiteral("UserCode"), QStringLiteral("<none>")), QStringLiteral("<none>"));

        Seen second;
        QVERIFY(runLogin(second, QStringLiteral("DEMO"), QStringLiteral("admin"), QStringLiteral("x"), true));
        QCOMPARE(second.domain, QStringLiteral("DEMO"));
        QCOMPARE(second.domains, QStringList{QStringLiteral("DEMO")});
        QCOMPARE(second.user, QStringLiteral("admin"));
        // The session still holds "secret" from the first run, and "x" is typed only after the box
        // was read, so the dialog itself must have left the box empty.
        QCOMPARE(second.password, QString());
        // With domain and user filled in from the last run, only the password remains to be typed.
        QVERIFY(second.passwordFocused);
    }

    void domainsList_data()
    {
        QTest::addColumn<QString>("listed");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("new domain is added") << "DEMO" << "WEST" << "DEMO,WEST";
        // DEM occurs inside DEMX and is expected to count as listed, so the list stays as it was.
        QTest::newRow("substring of a listed domain") << "DEMX" << "DEM" << "DEMX";
        QTest::newRow("case does not matter") << "DEMO" << "demo" << "DEMO";
        // A name with a space is stored in quotes. These must survive when EAST is appended, or
        // the item would no longer read as one name.
        QTest::newRow("quoted item") << "\"NORTH YARD\",DEMO" << "EAST" << "\"NORTH YARD\",DEMO,EAST";
    }

    void domainsList()
    {
        QFETCH(QString, listed);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        useFreshHost();
        // Puts the starting list in place under the section of the fresh host, where the dialog
        // will look for it.
        WriteProfileValue(LoginSectionName(), QStringLiteral("Domains"), listed);
        Seen seen;
        QVERIFY(runLogin(seen, typed, QStringLiteral("u"), QString(), true));
        QCOMPARE(ReadProfileValue(LoginSectionName(), QStringLiteral("Domains"), {}), expected);
    }

    // A password left in the settings file by hand is not put into the box.
    void storedPasswordIsNotRead()
    {
        useFreshHost();
        WriteProfileValue(LoginSectionName(), QStringLiteral("UserCode"), QStringLiteral("clear-text"));
        Seen seen;
        // The result does not matter here: the box is read before Cancel is pressed.
        runLogin(seen, QStringLiteral("DEMO"), QStringLiteral("u"), QString(), false);
        QCOMPARE(seen.password, QString());
    }

    void cancelKeepsAnswersForSessionOnly()
    {
        useFreshHost();
        Seen seen;
        QVERIFY(!runLogin(seen, QStringLiteral("DEMO"), QStringLiteral("clerk"), QStringLiteral("pw"), false));
        QCOMPARE(GetLoginDomain(), QStringLiteral("DEMO"));
        QCOMPARE(GetLoginUserName(), QStringLiteral("clerk"));
        QCOMPARE(GetLoginPassword(), QStringLiteral("pw"));
        QCOMPARE(ReadProfileValue(LoginSectionName(), QStringLiteral("Domain"), QStringLiteral("<none>")),
                 QStringLiteral("<none>"));
    }

    void answersAreKeptPerPortAndHost()
    {
        useFreshHost();
        Seen seen;
        QVERIFY(runLogin(seen, QStringLiteral("DEMO"), QStringLiteral("admin"), QString(), true));
        // Same host, other port: the answers just given for 9201 must not appear in the next
        // dialog.
        SetServerPortText(QStringLiteral("9301"));
        Seen otherPort;
        QVERIFY(runLogin(otherPort, QStringLiteral("TEST"), QStringLiteral("tester"), QString(), true));
        QCOMPARE(otherPort.domain, QString());
        QCOMPARE(otherPort.user, QString());
        SetServerPortText(QStringLiteral("9201"));
        Seen back;
        // Going back to 9201 must bring DEMO and admin, not the TEST and tester entered for 9301
        // in between.
        QVERIFY(runLogin(back, QStringLiteral("DEMO"), QStringLiteral("admin"), QString(), true));
        QCOMPARE(back.domain, QStringLiteral("DEMO"));
        QCOMPARE(back.user, QStringLiteral("admin"));
    }

    void enterInTheDomainBoxMeansOk()
    {
        useFreshHost();
        ModalWatcher watcher;
        watcher.onDialog = [](QWidget *w) {
            auto *dialog = qobject_cast<TfrmLoginBase *>(w);
            dialog->cboDomain->setCurrentText(QStringLiteral("DEMO"));
            dialog->cboDomain->setFocus();
            // The key goes to the line edit inside the combo box, where a user's typing arrives.
            // No button is clicked, so only this key can make Login return true.
            QTest::keyClick(dialog->cboDomain->lineEdit(), Qt::Key_Return);
        };
        QVERIFY(Login([] { return new TfrmLogin; }, nullptr, true));
        QCOMPARE(GetLoginDomain(), QStringLiteral("DEMO"));
    }
};

} // namespace tst_login

QTEST_MAIN(tst_login::TestLogin)
#include "tst_login.moc"
