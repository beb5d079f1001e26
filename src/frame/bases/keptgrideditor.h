#pragma once

#include <QPointer>
#include <QWidget>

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
        delete editor.data();
        editor = new Editor(owner ? owner->window() : nullptr, dataModule);
        boundTo = dataModule;
    }
    return *editor;
}
