#include "platform/controls.h"

#include <algorithm>

#include "platform/application.h"

namespace {
ControlObserver* g_observer = nullptr;

// What the user can type into a box of this maximum length (0: no limit).
std::string clipped(const std::string& t, int maxLength) {
    return maxLength > 0 && int(t.size()) > maxLength ? t.substr(0, size_t(maxLength)) : t;
}
}  // namespace

void SetControlObserver(ControlObserver* o) { g_observer = o; }
ControlObserver* GetControlObserver() { return g_observer; }

// ---------------------------------------------------------------- TControl

TControl::TControl(ControlKind kind, TWinControl* parent, std::string name)
    : kind_(kind), parent_(parent), name_(std::move(name)) {
    if (parent_) parent_->children_.push_back(this);
}

TControl::~TControl() {
    if (g_observer) g_observer->ControlDestroyed(this);
    if (parent_) {
        auto& c = parent_->children_;
        c.erase(std::remove(c.begin(), c.end(), this), c.end());
    }
}

void TControl::Changed() {
    if (g_observer) g_observer->ControlChanged(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    Changed();
}

void TControl::SetVisible(bool v) {
    if (visible_ == v) return;
    visible_ = v;
    Changed();
}

void TControl::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    Changed();
}

void TControl::SetCaption(const std::string& c) {
    if (caption_ == c) return;
    caption_ = c;
    Changed();
}

void TControl::UserClick() {
    if (!enabled_ || !OnClick) return;
    Application().Dispatch([this] { OnClick(this); });
}

// ---------------------------------------------------------------- pages

TTabSheet::TTabSheet(TPageControl* owner, std::string name, std::string caption)
    : TWinControl(ControlKind::TabSheet, owner, std::move(name)), pc_(owner) {
    caption_ = std::move(caption);
    pc_->pages_.push_back(this);
    if (!pc_->active_) pc_->active_ = this;
}

void TTabSheet::SetTabVisible(bool v) {
    if (tab_visible_ == v) return;
    tab_visible_ = v;
    if (!v && pc_->active_ == this) {
        // The page control moves to the next page whose tab is shown.
        for (TTabSheet* p : pc_->pages_)
            if (p->tab_visible_) {
                pc_->SetActivePage(p);
                break;
            }
    }
    Changed();
    pc_->Changed();
}

void TTabSheet::SetVisible(bool v) {
    if (v) pc_->SetActivePage(this);
}

void TPageControl::SetActivePage(TTabSheet* page) {
    if (page == active_) return;
    // The focus stays in the page being left: its OnExit waits for the
    // user's next pick of a tab, so code never saves or reloads anything of
    // a page in the middle of its own work.
    keepLeft();
    show(page);
}

// The active page joins the pages left whose OnExit is due, once.
void TPageControl::keepLeft() {
    if (active_ && std::find(left_.begin(), left_.end(), active_) == left_.end()) left_.push_back(active_);
}

void TPageControl::show(TTabSheet* page) {
    active_ = page;
    if (page && !page->TabVisible()) {
        // Showing a page whose tab is hidden makes its tab visible again.
        page->tab_visible_ = true;
    }
    Changed();
    if (page && page->OnShow) page->OnShow(page);
}

void TPageControl::UserSelectPage(TTabSheet* page) {
    if (!enabled_ || !page || !page->TabVisible()) return;
    Application().Dispatch([this, page] {
        if (page == active_) return;
        // The user's click on another tab takes the focus out of the page
        // being left, or out of the page that code moved away from, where it
        // stayed: their OnExit runs, oldest first and each once, before the
        // new page shows (also when the new page is one of them). A page whose
        // OnExit fails stays due.
        keepLeft();
        while (!left_.empty()) {
            TTabSheet* p = left_.front();
            if (p->OnExit) p->OnExit(p);
            left_.erase(left_.begin());
        }
        show(page);
    });
}

// ---------------------------------------------------------------- edits and boxes

void TEdit::SetText(const std::string& t) { assign(t, true); }

// Held is set first: the change handler may look at it, and a text that
// reads the same ("?" typed, or "?" for a character lost) may still change it.
void TEdit::assign(const std::string& t, bool held) {
    held_ = held;
    if (caption_ == t) return;
    caption_ = t;
    Changed();
    if (OnChange) OnChange(this);
}

// The view puts the edit's text back into its widget, so a lost character
// comes back as a typed "?" at the next keystroke; which "?" it is cannot be
// told, so the text counts as held again only once it has no "?" left.
void TEdit::typed(const std::string& t, bool fits) {
    if (!enabled_ || ReadOnly) return;
    std::string v = clipped(t, MaxLength);
    Application().Dispatch([this, v, fits] { assign(v, fits && (held_ || v.find('?') == std::string::npos)); });
}

void TEdit::UserType(const std::string& t) { typed(t, true); }
void TEdit::UserTypeUtf8(const std::string& utf8) { typed(Utf8ToAnsi(utf8), Utf8FitsAnsi(utf8)); }

void TComboBox::SetText(const std::string& t) {
    if (caption_ == t) return;
    caption_ = t;
    Changed();
}

int TComboBox::ItemIndex() const {
    auto it = std::find(Items.begin(), Items.end(), caption_);
    return it == Items.end() ? -1 : int(it - Items.begin());
}

void TComboBox::SetItemIndex(int i) {
    if (i >= 0 && i < int(Items.size())) SetText(Items[size_t(i)]);
    else SetText("");
}

void TComboBox::UserType(const std::string& t) {
    if (!enabled_) return;
    std::string v = clipped(t, MaxLength);
    Application().Dispatch([this, v] {
        SetText(v);
        if (OnChange) OnChange(this);
    });
}

void TComboBox::UserPick(int index) {
    if (!enabled_ || index < 0 || index >= int(Items.size())) return;
    Application().Dispatch([this, index] {
        SetText(Items[size_t(index)]);
        if (OnChange) OnChange(this);
    });
}

// ---------------------------------------------------------------- buttons

void TRadioButton::SetChecked(bool c) {
    if (checked_ == c) return;
    checked_ = c;
    if (c && parent_) {
        for (TControl* s : parent_->Controls())
            if (s != this && s->Kind() == ControlKind::RadioButton) {
                auto* r = static_cast<TRadioButton*>(s);
                if (r->checked_) {
                    r->checked_ = false;
                    r->Changed();
                }
            }
    }
    Changed();
    if (c && OnClick) OnClick(this);
}

void TRadioButton::UserClick() {
    if (!enabled_) return;
    // A click on the checked button changes nothing and so runs no OnClick.
    Application().Dispatch([this] { SetChecked(true); });
}

void TCheckBox::SetChecked(bool c) {
    if (checked_ == c) return;
    checked_ = c;
    Changed();
    if (OnClick) OnClick(this);
}

void TCheckBox::UserClick() {
    if (!enabled_) return;
    Application().Dispatch([this] { SetChecked(!checked_); });
}

void TUpDown::UserPress(TUDBtnType button) {
    if (!enabled_) return;
    Application().Dispatch([this, button] {
        int p = Position + (button == btNext ? Increment : -Increment);
        Position = std::clamp(p, Min, Max);
        Changed();
        if (OnClickButton) OnClickButton(this, button);
    });
}

void TScrollBar::SetPosition(int p) { SetParams(p, min_, max_); }

void TScrollBar::SetParams(int position, int min, int max) {
    if (max < min) max = min;
    int p = std::clamp(position, min, max);
    bool moved = p != pos_;
    bool ranged = min != min_ || max != max_;
    min_ = min;
    max_ = max;
    pos_ = p;
    if (moved || ranged) Changed();
    if (moved && OnChange) OnChange(this);
}

void TScrollBar::UserScroll(int position) {
    if (!enabled_) return;
    Application().Dispatch([this, position] { SetPosition(position); });
}

// ---------------------------------------------------------------- grid, shape, image, bar

void TStringGrid::SetSize(int cols, int rows) {
    std::vector<std::string> n(size_t(cols) * size_t(rows));
    for (int c = 0; c < std::min(cols, cols_); ++c)
        for (int r = 0; r < std::min(rows, rows_); ++r) n[size_t(r) * cols + c] = cells_[size_t(r) * cols_ + c];
    cells_ = std::move(n);
    cols_ = cols;
    rows_ = rows;
    Changed();
}

const std::string& TStringGrid::Cell(int col, int row) const {
    static const std::string empty;
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return empty;
    return cells_[size_t(row) * cols_ + col];
}

void TStringGrid::SetCell(int col, int row, const std::string& text) {
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return;
    std::string& cell = cells_[size_t(row) * cols_ + col];
    if (cell == text) return;
    cell = text;
    if (!updating_) Changed();
}

void TStringGrid::EndUpdate() {
    if (updating_ > 0 && --updating_ == 0) Changed();
}

void TShape::SetPenColor(TColor c) {
    pen_ = c;
    Changed();
}
void TShape::SetBrushColor(TColor c) {
    brush_ = c;
    Changed();
}

void TImage::ensure() {
    if (!canvas_) {
        if (bmp_.Width() == 0 && bmp_.Height() == 0) bmp_.SetSize(width_, height_, clWhite);
        canvas_ = std::make_unique<TCanvas>(&bmp_);
        canvas_->OnChange = [this] { Changed(); };
    }
}

TBitmap& TImage::Bitmap() {
    ensure();
    return bmp_;
}

TCanvas& TImage::Canvas() {
    ensure();
    return *canvas_;
}

void TImage::LoadFromFile(const std::string& path) { Assign(LoadPNG(path)); }

void TImage::Assign(const TBitmap& bmp) {
    ensure();
    bmp_ = bmp;
    canvas_->SetTarget(&bmp_);
    Changed();
}

void TImage::Assign(TBitmap&& bmp) {
    ensure();
    bmp_ = std::move(bmp);
    canvas_->SetTarget(&bmp_);
    Changed();
}

void TProgressBar::SetPosition(int p) {
    p = std::clamp(p, Min, Max);
    if (p == pos_) return;
    pos_ = p;
    Changed();
}

// ---------------------------------------------------------------- menus

TMenuItem::TMenuItem(std::string name, std::string caption, TNotifyEvent onClick)
    : OnClick(std::move(onClick)), name_(std::move(name)), caption_(std::move(caption)) {}

TMenuItem::~TMenuItem() = default;

void TMenuItem::changed() {
    if (g_observer) g_observer->MenuChanged(this);
}

void TMenuItem::SetCaption(const std::string& c) {
    if (caption_ == c) return;
    caption_ = c;
    changed();
}
void TMenuItem::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    changed();
}
void TMenuItem::SetChecked(bool c) {
    if (checked_ == c) return;
    checked_ = c;
    changed();
}
void TMenuItem::SetVisible(bool v) {
    if (visible_ == v) return;
    visible_ = v;
    changed();
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i] == item) return int(i);
    return -1;
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
    if (item->parent_) item->parent_->Remove(item);
    index = std::clamp(index, 0, Count());
    items_.insert(items_.begin() + index, item);
    item->parent_ = this;
    changed();
}

void TMenuItem::Remove(TMenuItem* item) {
    int i = IndexOf(item);
    if (i < 0) return;
    items_.erase(items_.begin() + i);
    item->parent_ = nullptr;
    changed();
}

void TMenuItem::Delete(int index) {
    if (index < 0 || index >= Count()) return;
    TMenuItem* item = items_[size_t(index)];
    Remove(item);
    // Items the program added at run time are kept alive by their creator;
    // Delete only detaches.
}

TMenuItem* TMenuItem::Find(const std::string& name) {
    for (TMenuItem* i : items_) {
        if (i->name_ == name) return i;
        if (TMenuItem* f = i->Find(name)) return f;
    }
    return nullptr;
}

void TMenuItem::UserClick() {
    if (!enabled_ || !visible_ || !OnClick) return;
    for (TMenuItem* p = parent_; p; p = p->parent_)
        if (!p->enabled_) return;
    Application().Dispatch([this] { OnClick(this); });
}

// ---------------------------------------------------------------- forms

TForm::TForm(std::string name, std::string caption) : TWinControl(ControlKind::Form, nullptr, std::move(name)) {
    caption_ = std::move(caption);
    visible_ = false;
}

TForm::~TForm() = default;

void TForm::DoCreate() {
    if (OnCreate) Application().Dispatch([this] { OnCreate(this); });
}

void TForm::DoDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    if (OnDestroy) Application().Dispatch([this] { OnDestroy(this); });
}

void TForm::SetVisible(bool v) {
    if (visible_ == v) return;
    visible_ = v;
    Changed();
    if (v && OnShow) OnShow(this);
}

void TForm::BringToFront() {
    ++front_requests;
    Changed();
}

void TForm::Close() {
    TCloseAction action = Application().MainForm == this ? TCloseAction::caFree : TCloseAction::caHide;
    if (OnClose) OnClose(this, action);
    if (action == TCloseAction::caNone) return;
    visible_ = false;
    Changed();
    if (Application().MainForm == this) Application().Terminate();
}

// ---------------------------------------------------------------- timers

TTimer::TTimer(std::string name, unsigned interval, TNotifyEvent onTimer)
    : OnTimer(std::move(onTimer)), name_(std::move(name)), interval_(interval) {}

TTimer::~TTimer() {
    if (EventLoop* l = Application().Loop()) l->TimerDestroyed(this);
}

void TTimer::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    if (EventLoop* l = Application().Loop()) l->TimerChanged(this);
}

void TTimer::SetInterval(unsigned ms) {
    if (interval_ == ms) return;
    interval_ = ms;
    if (EventLoop* l = Application().Loop()) l->TimerChanged(this);
}

void TTimer::Fire() {
    if (!enabled_ || !OnTimer) return;
    Application().Dispatch([this] { OnTimer(this); });
}
