#pragma once

// How a screen's presentation object holds the models it shows: it follows one model's changes at a time,
// and a model the panel made for itself outlives the panel until the work it started is done.

#include <QObject>
#include <QPointer>

#include <functional>
#include <initializer_list>

namespace kov {

// Points `screen` at `model` in place of what `held` points at: the old model's signals stop reaching the
// screen and each of `notifiers` of the new one calls `changed`. False, with nothing done, when it is the same.
template <class Screen, class Model>
bool followModel(Screen *screen, QPointer<Model> &held, Model *model, void (Screen::*changed)(),
                 std::initializer_list<void (Model::*)()> notifiers)
{
    if (held == model)
        return false;
    if (held)
        QObject::disconnect(held, nullptr, screen, nullptr);
    held = model;
    if (model) {
        for (const auto notifier : notifiers)
            QObject::connect(model, notifier, screen, changed);
    }
    return true;
}

// Deletes a model a closed panel made for itself, at once when `busy` says it is idle, else after the
// `changed` that finds it idle: a save started from the panel finishes after the panel is gone.
template <class Model>
void deleteWhenIdle(Model *model, void (Model::*changed)(), std::function<bool(const Model &)> busy)
{
    if (!model)
        return;
    if (!busy(*model)) {
        model->deleteLater();
        return;
    }
    QObject::connect(model, changed, model, [model, busy = std::move(busy)] {
        if (!busy(*model))
            model->deleteLater();
    });
}

} // namespace kov
