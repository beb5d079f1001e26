#pragma once

#include <QDate>
#include <QString>

#include <optional>

class QWidget;

// One date through the filter dialog's date page (kind 4), proposed offered (today when it is
// none); nullopt when cancelled or left blank.
std::optional<QDate> PromptFilterDate(QWidget *owner, const QString &caption, const QDate &proposed = {});
