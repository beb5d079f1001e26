#pragma once

// A window a test builds and deletes, deleted as the program's event loop would leave it: the
// events still posted when the test is done with it (the polish, layout and update requests that
// every new and shown widget posts) are delivered first. Qt takes a dying object's posted events
// out by reading the thread's whole queue, once for every object that has one, so deleting a
// window of thousands of widgets whose requests are still queued takes time that grows with the
// square of their number. Delivering drops nothing: another object's events reach it as they
// would in the program, only sooner. Header-only.
#include <QCoreApplication>

#include <memory>

struct DeliverPostedEventsThenDelete
{
    template <class T>
    void operator()(T *window) const
    {
        QCoreApplication::sendPostedEvents();
        delete window;
    }
};

template <class T>
using SettledWindow = std::unique_ptr<T, DeliverPostedEventsThenDelete>;
