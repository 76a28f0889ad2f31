#pragma once

#include <QObject>
#include <QString>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

// The window's one child of type T with the given object name: how a test reaches a control.
// A missing or doubled name fails the test with that name and stops it there, since going on
// with no control, or with the wrong one of two, would only confuse what follows.
template<typename T> T* control(const QObject& window, const QString& name)
{
    const QList<T*> found = window.findChildren<T*>(name);
    if (found.size() == 1)
        return found.front();
    const std::string what = (found.isEmpty() ? "no control named " : "more than one control named ")
        + name.toStdString() + " in " + window.objectName().toStdString();
    ADD_FAILURE() << what;
    throw std::runtime_error(what);
}
