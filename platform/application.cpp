#include "platform/application.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/scope_exit.h"

// ---------------------------------------------------------------- clock

namespace {
ManualLoop& fallbackLoop() {
    // Without a loop (a plain unit test) the clock still has to answer.
    static ManualLoop loop;
    return loop;
}
EventLoop& loop() {
    EventLoop* l = Application().Loop();
    return l ? *l : fallbackLoop();
}
constexpr double kMsPerDay = 86400000.0;
}  // namespace

TDateTime Now() { return loop().Now(); }
void Sleep(unsigned ms) { loop().Sleep(ms); }

// ---------------------------------------------------------------- manual loop

ManualLoop::ManualLoop(TDateTime start) : base_(start) {}

TDateTime ManualLoop::Now() { return base_ + double(now_ms_) / kMsPerDay; }

void ManualLoop::SetNow(TDateTime t) {
    base_ = t;
    now_ms_ = 0;
    for (auto& [timer, e] : timers_) e.due = timer->Interval();
}

void ManualLoop::Sleep(unsigned ms) {
    now_ms_ += ms;
    Sleeps.push_back(ms);
}

void ManualLoop::TimerChanged(TTimer* t) {
    if (t->Enabled()) timers_[t] = Entry{now_ms_ + std::max(1u, t->Interval()), seq_++, ++gen_};
    else timers_.erase(t);
}

void ManualLoop::TimerDestroyed(TTimer* t) { timers_.erase(t); }

void ManualLoop::Post(std::function<void()> fn) { posted_.push_back(std::move(fn)); }

bool ManualLoop::runOneDue(long long limit, std::set<TTimer*>* skip) {
    if (!posted_.empty()) {
        auto fn = std::move(posted_.front());
        posted_.pop_front();
        Application().Dispatch(fn);
        return true;
    }
    TTimer* best = nullptr;
    Entry be{0, 0, 0};
    for (auto& [t, e] : timers_)
        if (e.due <= limit && !firing_.count(e.gen) && !(skip && skip->count(t)) && (!best || e.due < be.due || (e.due == be.due && e.order < be.order))) {
            best = t;
            be = e;
        }
    if (!best) return false;
    if (be.due > now_ms_) now_ms_ = be.due;
    long long interval = std::max(1u, best->Interval());
    // Window timers do not queue up: a tick that comes late is one tick, and
    // the next one counts from it.
    long long next = be.due + interval;
    if (next <= now_ms_) next = now_ms_ + interval;
    long long gen = ++gen_;
    timers_[best] = Entry{next, be.order, gen};
    if (skip) skip->insert(best);
    // As on the desktop, a timer does not fire again inside its own handler
    // (through a message pump) unless the handler set it anew.
    firing_.insert(gen);
    ScopeExit done([this, gen] { firing_.erase(gen); });
    best->Fire();
    // A handler that ran past its next tick gets that tick at once.
    auto it = timers_.find(best);
    if (it != timers_.end() && it->second.gen == gen && it->second.due <= now_ms_) it->second.due = now_ms_;
    return true;
}

void ManualLoop::ProcessMessages() {
    // Only what is due now; the clock does not move. Each timer fires at most
    // once per pump, as on the desktop, so a handler that outlasts its
    // interval cannot hold a pump for ever.
    std::set<TTimer*> fired;
    size_t guard = 0;
    while (runOneDue(now_ms_, &fired) && ++guard < 100000) {
    }
}

void ManualLoop::Advance(long long ms) {
    long long target = now_ms_ + ms;
    while (runOneDue(target)) {
    }
    if (now_ms_ < target) now_ms_ = target;
}

void ManualLoop::AdvanceTo(TDateTime t) {
    long long target = (long long)((t - base_) * kMsPerDay + 0.5);
    if (target > now_ms_) Advance(target - now_ms_);
}

// ---------------------------------------------------------------- dialogs

std::string StockCaption(TMsgDlgType type) {
    switch (type) {
    case mtWarning: return "Avertissement";
    case mtError: return "Erreur";
    case mtInformation: return "Information";
    case mtConfirmation: return "Confirmation";
    default: return Application().Title;
    }
}

std::string StockButtonText(TMsgDlgBtn b) {
    switch (b) {
    case mbYes: return "Oui";
    case mbNo: return "Non";
    case mbOK: return "OK";
    case mbCancel: return "Annuler";
    }
    return "";
}

namespace {
int answerOf(TMsgDlgBtn b) {
    switch (b) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    }
    return mrNone;
}
}  // namespace

int ScriptedDialogs::MessageBox(const std::string& text, const std::string& caption, TMsgDlgType type,
                                const TMsgDlgButtons& buttons) {
    messages.push_back({text, caption, type, buttons});
    if (whileOpen) whileOpen();
    if (!answers.empty()) {
        int a = answers.front();
        answers.pop_front();
        return a;
    }
    return buttons.empty() ? mrOk : answerOf(buttons.front());
}

std::string ScriptedDialogs::OpenFile(const TOpenDialog& dlg) {
    openRequests.push_back(dlg);
    if (files.empty()) return "";
    std::string f = files.front();
    files.pop_front();
    return f;
}

std::vector<std::string> ScriptedDialogs::Texts() const {
    std::vector<std::string> t;
    for (const auto& m : messages) t.push_back(m.text);
    return t;
}

namespace {
DialogBackend& dialogs() {
    static ScriptedDialogs none;
    DialogBackend* d = Application().Dialogs();
    return d ? *d : none;
}
}  // namespace

int MessageDlg(const std::string& text, TMsgDlgType type, const TMsgDlgButtons& buttons, int) {
    return MessageBoxText(text, StockCaption(type), type, buttons);
}

int MessageBoxText(const std::string& text, const std::string& caption, TMsgDlgType type,
                   const TMsgDlgButtons& buttons) {
    // A station left alone may meet the same error or notice again and again
    // (a scheduled upload, a live step) while its first box waits for the
    // user: the box already open says it, so no copy stacks up over it. A
    // question is always asked.
    static std::multiset<std::pair<std::string, std::string>> open;
    const auto key = std::make_pair(text, caption);
    const bool notice = buttons.empty() || buttons == TMsgDlgButtons{mbOK};
    if (notice && open.count(key)) return mrOk;
    ScopeExit closed([it = open.insert(key)] { open.erase(it); });
    return dialogs().MessageBox(text, caption, type, buttons);
}

bool TOpenDialog::Execute() {
    std::string f = dialogs().OpenFile(*this);
    if (f.empty()) return false;
    FileName = f;
    std::string dir = ExtractFileDir(f);
    if (!dir.empty()) SetCurrentDir(dir);
    return true;
}

// ---------------------------------------------------------------- application

TApplication& Application() {
    static TApplication app;
    return app;
}

void TApplication::ProcessMessages() {
    if (loop_) loop_->ProcessMessages();
}

void TApplication::HandleException(const std::exception& e) {
    MessageBoxText(e.what(), StockCaption(mtError), mtError, {mbOK});
}

void TApplication::Dispatch(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        HandleException(e);
    }
}

void TApplication::Run() {
    if (loop_) loop_->Run();
}

void TApplication::Terminate() {
    Terminated = true;
    if (loop_) loop_->Quit();
}

void TScreen::SetCursor(TCursor c) {
    if (c == cursor_) return;
    cursor_ = c;
    if (ControlObserver* o = GetControlObserver()) o->CursorChanged();
}

TScreen& Screen() {
    static TScreen s;
    return s;
}
