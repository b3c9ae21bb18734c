// The application object: event loop interface, message pump, default
// exception handling, message boxes, open dialogs and the screen cursor.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/sysutils.h"

// ---------------------------------------------------------------- event loop

// The loop that runs timers and pending messages, and the clock. The program
// uses the Qt loop; tests use ManualLoop with virtual time.
class EventLoop {
public:
    virtual ~EventLoop() = default;
    virtual TDateTime Now() = 0;
    virtual void Sleep(unsigned ms) = 0;
    // Runs what is pending and due, then returns.
    virtual void ProcessMessages() = 0;
    virtual void TimerChanged(TTimer* t) = 0;
    virtual void TimerDestroyed(TTimer* t) = 0;
    // Queues a message to run on the loop (as a posted window message).
    virtual void Post(std::function<void()> fn) = 0;
    // Runs until Quit (the program's loop); the manual loop returns at once.
    virtual void Run() {}
    virtual void Quit() {}
};

// Virtual time: nothing happens until Advance or ProcessMessages. Sleep moves
// the clock without running anything.
class ManualLoop : public EventLoop {
public:
    explicit ManualLoop(TDateTime start = EncodeDate(2026, 12, 15) + EncodeTime(10, 0, 0, 0));
    TDateTime Now() override;
    void Sleep(unsigned ms) override;
    void ProcessMessages() override;
    void TimerChanged(TTimer* t) override;
    void TimerDestroyed(TTimer* t) override;
    void Post(std::function<void()> fn) override;

    // Moves the clock by ms, running posted messages and every timer as it
    // falls due, in time order.
    void Advance(long long ms);
    // Moves the clock to t (not backwards).
    void AdvanceTo(TDateTime t);
    void SetNow(TDateTime t);
    long long NowMs() const { return now_ms_; }
    std::vector<unsigned> Sleeps;  // every Sleep call's length, in order

private:
    struct Entry {
        long long due;
        long long order;  // ties go to the timer enabled first
        long long gen;
    };
    // skip: timers not to fire (those a pump has fired already).
    bool runOneDue(long long limit, std::set<TTimer*>* skip = nullptr);
    TDateTime base_;
    long long now_ms_ = 0;
    long long seq_ = 0;
    long long gen_ = 0;
    std::map<TTimer*, Entry> timers_;
    std::set<long long> firing_;  // generations of the timers whose handler runs
    std::deque<std::function<void()>> posted_;
};

// ---------------------------------------------------------------- dialogs

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel };
using TMsgDlgButtons = std::vector<TMsgDlgBtn>;
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

// The platform's open-file dialog component.
class TOpenDialog : public TObject {
public:
    explicit TOpenDialog(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }
    std::string Filter;      // "Description|*.EXT|..."
    std::string InitialDir;
    std::string FileName;    // preset pattern before, chosen full path after
    std::string Title;
    // Shows the dialog; on a pick, FileName is the full path and the process's
    // current folder becomes the file's folder.
    bool Execute();

private:
    std::string name_;
};

// How dialogs reach the user: the Qt view in the program, a script in tests.
class DialogBackend {
public:
    virtual ~DialogBackend() = default;
    // Modal; the event loop runs while it is open.
    virtual int MessageBox(const std::string& text, const std::string& caption, TMsgDlgType type,
                           const TMsgDlgButtons& buttons) = 0;
    // Returns the chosen full path, or "" for Cancel.
    virtual std::string OpenFile(const TOpenDialog& dlg) = 0;
};

// Scripted answers and a record of everything shown, for tests.
class ScriptedDialogs : public DialogBackend {
public:
    struct Shown {
        std::string text, caption;
        TMsgDlgType type;
        TMsgDlgButtons buttons;
    };
    std::vector<Shown> messages;
    std::deque<int> answers;  // message box answers; default: the first button
    std::deque<std::string> files;  // open dialog picks; "" = Cancel; none left = Cancel
    std::vector<TOpenDialog> openRequests;
    // Runs while a message box is "open" (the loop goes on in a real one).
    std::function<void()> whileOpen;

    int MessageBox(const std::string& text, const std::string& caption, TMsgDlgType type,
                   const TMsgDlgButtons& buttons) override;
    std::string OpenFile(const TOpenDialog& dlg) override;
    std::vector<std::string> Texts() const;
};

// The stock caption of a message box of this type ("Information", ...).
std::string StockCaption(TMsgDlgType type);
std::string StockButtonText(TMsgDlgBtn b);

// The platform's MessageDlg: caption from the type, returns the answer.
int MessageDlg(const std::string& text, TMsgDlgType type, const TMsgDlgButtons& buttons, int helpCtx = 0);
// The platform's MessageBox with its own caption.
int MessageBoxText(const std::string& text, const std::string& caption, TMsgDlgType type,
                   const TMsgDlgButtons& buttons);

// ---------------------------------------------------------------- application

class TApplication {
public:
    EventLoop* Loop() const { return loop_; }
    void SetLoop(EventLoop* loop) { loop_ = loop; }
    DialogBackend* Dialogs() const { return dialogs_; }
    void SetDialogs(DialogBackend* d) { dialogs_ = d; }

    void ProcessMessages();
    // The default exception handling: the error box with the exception's text.
    void HandleException(const std::exception& e);
    // Runs fn as an event dispatched by the loop: an escaping exception is
    // shown by HandleException and the loop goes on.
    void Dispatch(const std::function<void()>& fn);

    TForm* MainForm = nullptr;
    void Run();
    void Terminate();
    bool Terminated = false;
    std::string Title = "Huegrid Vesk Studio v 4.0";

private:
    EventLoop* loop_ = nullptr;
    DialogBackend* dialogs_ = nullptr;
};
TApplication& Application();

class TScreen {
public:
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor c);

private:
    TCursor cursor_ = crDefault;
};
TScreen& Screen();
