#include "frame/tabs/frameregistry.h"
#include "frame/tabs/seam.h"

#include <QTest>

namespace tst_seam {

namespace {

class TGreeting
{
public:
    virtual QString Greet(const QString &name) = 0;

protected:
    ~TGreeting() = default;
};

struct Plain final : TGreeting
{
    QString Greet(const QString &name) override { return QStringLiteral("Hello, %1").arg(name); }
};

struct Loud final : TGreeting
{
    QString Greet(const QString &name) override { return QStringLiteral("HELLO, %1!").arg(name.toUpper()); }
};

// Some code of this program calls the seam, so the start-up must find it provided.
QString GreetThroughTheSeam(const QString &name)
{
    return TSeam<TGreeting>::Get().Greet(name);
}

bool Missing()
{
    return TFrameRegistry().MissingSeams().contains(QStringLiteral("tst_seam::(anonymous namespace)::TGreeting"));
}

} // namespace

class TestSeam : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A seam that code calls is known before anyone calls it: the start-up can refuse a build
    // that forgot its implementation instead of a user meeting it in a menu.
    void calledSeamIsMissingUntilProvided()
    {
        QVERIFY(Missing());
        Plain plain;
        TFrameRegistry registry;
        registry.ProvideSeam<TGreeting>(plain);
        QVERIFY(!Missing());
        QCOMPARE(GreetThroughTheSeam(QStringLiteral("yard")), QStringLiteral("Hello, yard"));
        // A test's own implementation for its scope, and the program's back after it.
        {
            Loud loud;
            TSeamScope<TGreeting> scope(loud);
            QCOMPARE(GreetThroughTheSeam(QStringLiteral("yard")), QStringLiteral("HELLO, YARD!"));
        }
        QCOMPARE(GreetThroughTheSeam(QStringLiteral("yard")), QStringLiteral("Hello, yard"));
        // A scope over nothing leaves nothing behind.
        Seams::Provide(typeid(TGreeting), nullptr);
        {
            TSeamScope<TGreeting> scope(plain);
            QVERIFY(!Missing());
        }
        QVERIFY(Missing());
    }

    // A registry's seams are its own while it lives: a later test that provides none finds none,
    // and the one provided before it, a test's own among them, is back.
    void registrySeamsGoWithIt()
    {
        QVERIFY(Missing());
        Plain plain;
        {
            TFrameRegistry registry;
            registry.ProvideSeam<TGreeting>(plain);
            QVERIFY(!Missing());
        }
        QVERIFY(Missing());

        Loud loud;
        TSeamScope<TGreeting> scope(loud);
        {
            TFrameRegistry registry;
            registry.ProvideSeam<TGreeting>(plain);
            QCOMPARE(GreetThroughTheSeam(QStringLiteral("yard")), QStringLiteral("Hello, yard"));
        }
        QCOMPARE(GreetThroughTheSeam(QStringLiteral("yard")), QStringLiteral("HELLO, YARD!"));
    }
};

} // namespace tst_seam

QTEST_GUILESS_MAIN(tst_seam::TestSeam)
#include "tst_seam.moc"
