/*
 * Hands out a string list by const reference, for reading only.
 */
#pragma once

#include <QStringList>

const QStringList &CreationOrder();
