#pragma once

// Drives a modal window that a blocking call is about to open. The step runs
// once a modal window other than the one active now is up; polling (rather
// than one zero timer) keeps a slow show from leaving the window open for
// ever. When none appears in time the test fails instead of hanging.

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

inline void WhenModal(std::function<void(QWidget*)> step, int timeoutMs = 30000)
{
    auto* timer = new QTimer;
    QPointer<QWidget> before = QApplication::activeModalWidget();
    QElapsedTimer clock;
    clock.start();
    timer->setInterval(5);
    QObject::connect(
        timer, &QTimer::timeout, [timer, before, clock, timeoutMs, step = std::move(step)] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == before.data()) {
                if (clock.elapsed() > timeoutMs) {
                    timer->stop();
                    timer->deleteLater();
                    ADD_FAILURE() << "no modal window appeared within " << timeoutMs << " ms";
                }
                return;
            }
            timer->stop();
            timer->deleteLater();
            step(modal);
        });
    timer->start();
}
