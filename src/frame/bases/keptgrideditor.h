#pragma once

#include <QPointer>
#include <QWidget>

#include <type_traits>

class TdmMain;

// The one window of a grid editor class for the run: made at its first use as a child of the
// owner's main window (so it goes with that window), then shown again at every later use,
// keeping its sort and, with KeepData, its rows. Another data module (another session) gets a
// window of its own.
template <class Editor>
Editor &KeptGridEditor(QWidget *owner, TdmMain *dataModule)
{
    static QPointer<Editor> editor;
    static QPointer<TdmMain> boundTo;
    if (!editor || boundTo != dataModule) {
        // A window whose session has ended is left alone (its datasets still point at that
        // session's connection) and never shown again.
        if (boundTo)
            delete editor.data();
        QWidget *parent = owner ? owner->window() : nullptr;
        if constexpr (std::is_constructible_v<Editor, QWidget *, TdmMain *>)
            editor = new Editor(parent, dataModule);
        else
            editor = new Editor(dataModule, parent);
        boundTo = dataModule;
    }
    return *editor;
}
