/*
 * Gathers what the subsystems register, passes menus and entries to the main window, and puts
 * earlier seams back on destruction.
 */
#include "frame/tabs/frameregistry.h"

TFrameRegistry::~TFrameRegistry()
{
    // Newest first: with A and then B provided for one seam, undoing B brings A back, so A's own
    // check then matches too.
    for (auto provided = m_provided.crbegin(); provided != m_provided.crend(); ++provided) {
        if (Seams::Find(*provided->seam) == provided->implementation)
            Seams::Provide(*provided->seam, provided->previous);
    }
}

void TFrameRegistry::AddTabWindow(const QString &className, TabWindowFactory make)
{
    m_tabWindows.append({className, std::move(make)});
}

void TFrameRegistry::AddMenu(const QString &name, const QString &caption)
{
    m_menus.append({name, caption});
}

void TFrameRegistry::AddMenuEntries(const QList<TMenuEntry> &entries)
{
    m_entries.append(entries);
}

void TFrameRegistry::BuildMenus(TfrmMainBase &window) const
{
    for (const TMenu &menu : m_menus)
        window.AddMenu(menu.name, menu.caption);
    window.AddMenuEntries(m_entries);
}
