#pragma once

#include "frame/mainwindow/mainbase.h"
#include "frame/tabs/seam.h"

#include <QList>
#include <QString>

#include <functional>
#include <utility>

class TdmMain;
class TfrmMDIChildBase;

// What the subsystems add to the frame: their tab windows, by class name (the start-up creates
// them in its fixed order), and their menus and menu entries. The frame names none of them;
// each subsystem library has one function that fills this.
class TFrameRegistry
{
public:
    using TabWindowFactory = std::function<TfrmMDIChildBase *()>;

    struct TMenu
    {
        QString name;
        QString caption;
    };

    void AddTabWindow(const QString &className, TabWindowFactory make);
    template<class T>
    void AddTabWindow(const char *className)
    {
        AddTabWindow(QString::fromLatin1(className), [] { return new T; });
    }
    // A menu of the menu bar, before Help; its entries name it by name.
    void AddMenu(const QString &name, const QString &caption);
    void AddMenuEntries(const QList<TMenuEntry> &entries);
    // Entries whose windows need the data module: run once the main window has it.
    using DataModuleMenus = std::function<void(TfrmMainBase &window, TdmMain *dataModule)>;
    void AddDataModuleMenus(DataModuleMenus add) { m_dataModuleMenus.append(std::move(add)); }
    void BindDataModuleMenus(TfrmMainBase &window, TdmMain *dataModule) const
    {
        for (const DataModuleMenus &add : m_dataModuleMenus)
            add(window, dataModule);
    }

    const QList<std::pair<QString, TabWindowFactory>> &TabWindows() const { return m_tabWindows; }
    const QList<TMenu> &Menus() const { return m_menus; }
    const QList<TMenuEntry> &MenuEntries() const { return m_entries; }

    // The menus and entries go into the main window's menu bar, in registration order.
    void BuildMenus(TfrmMainBase &window) const;

    TFrameRegistry() = default;
    TFrameRegistry(const TFrameRegistry &) = delete;
    TFrameRegistry &operator=(const TFrameRegistry &) = delete;
    // The seams it provided are withdrawn with it (see ProvideSeam).
    ~TFrameRegistry();

    // The one implementation of a seam (frame/tabs/seam.h) while the registry lives, which in the
    // program is as long as the program. A registry of a test provides the program's real seams
    // for its test alone: when it goes, each seam it provided is the one before it again (unless
    // someone provided another since), so a later test never runs against them unawares.
    template<class Interface>
    void ProvideSeam(Interface &implementation)
    {
        m_provided.append({&typeid(Interface), &implementation, Seams::Find(typeid(Interface))});
        Seams::Provide(typeid(Interface), static_cast<void *>(&implementation));
    }
    // The seams some linked library calls that nobody provided; empty when all are.
    QStringList MissingSeams() const { return Seams::Missing(); }

private:
    struct TProvidedSeam
    {
        const std::type_info *seam;
        void *implementation;
        void *previous;
    };

    QList<std::pair<QString, TabWindowFactory>> m_tabWindows;
    QList<TProvidedSeam> m_provided;
    QList<TMenu> m_menus;
    QList<TMenuEntry> m_entries;
    QList<DataModuleMenus> m_dataModuleMenus;
};
