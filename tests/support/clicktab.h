#pragma once

#include <QTabBar>
#include <QTabWidget>
#include <QTest>

// Clicks the tab of the page as a user does (the tab widget then shows and loads the page).
inline void ClickTab(QTabWidget *tabs, QWidget *page)
{
    QTabBar *bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tabs->indexOf(page)).center());
}
