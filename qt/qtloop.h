// The program's event loop: Qt's, with one QTimer per model timer and the
// clock in UT.
#pragma once

#include <map>
#include <memory>

#include "platform/application.h"

class QTimer;

class QtLoop : public EventLoop {
public:
    QtLoop();
    ~QtLoop() override;
    TDateTime Now() override;
    void Sleep(unsigned ms) override;
    void ProcessMessages() override;
    void TimerChanged(TTimer* t) override;
    void TimerDestroyed(TTimer* t) override;
    void Post(std::function<void()> fn) override;
    void Run() override;
    void Quit() override;

private:
    std::map<TTimer*, std::unique_ptr<QTimer>> timers_;
};
