#pragma once

#include <QDate>
#include <QString>

#include <optional>

class QWidget;

// One date through the filter dialog's date page (kind 4), today offered; nullopt when
// cancelled or left blank.
std::optional<QDate> PromptFilterDate(QWidget *owner, const QString &caption);
