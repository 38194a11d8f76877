#pragma once
// The controls of one window, found by control name and index within their control
// array, as the rack and the preference windows look them up at each use. A control
// that is not in an array has no index (kNoIndex). The registry does not own its
// controls; a control that is destroyed is no longer found. Main thread only.
#include "core/Exceptions.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <map>
#include <utility>

class ControlRegistry {
public:
    static constexpr int kNoIndex = -1;

    // Registers a control under its name and index, replacing one registered there before.
    void Add(QObject& control, const QString& name, int index = kNoIndex);
    // The control of that name and index, or null.
    QObject* Find(const QString& name, int index = kNoIndex) const;
    // The index a control was registered under (the index of an array member whose event
    // a handler serves); kNoIndex for a control registered without one or never registered.
    static int IndexOf(const QObject& control);

    // The control as T, or null when there is none or it is not a T.
    template <class T>
    T* Find(const QString& name, int index = kNoIndex) const {
        return dynamic_cast<T*>(Find(name, index));
    }
    // The same where a use needs the control: none raises the nil-object exception.
    template <class T>
    T& Get(const QString& name, int index = kNoIndex) const {
        if (T* control = Find<T>(name, index))
            return *control;
        throw NilObjectException(MissingControl(name, index));
    }

    // The registry of the rack window while it exists, else null: every rack control
    // tests it first and does nothing without a rack.
    static ControlRegistry* Rack();
    // The rack window sets its registry when it is made and null when it closes.
    static void SetRack(ControlRegistry* registry);

private:
    static QString MissingControl(const QString& name, int index);
    std::map<std::pair<QString, int>, QPointer<QObject>> controls_;
};
