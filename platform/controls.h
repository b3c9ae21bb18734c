// The desktop controls model: forms, pages, labels, edits, boxes, buttons,
// grids, images, menus and timers with the event behaviour of the platform the
// program was written for. Headless: a view (the Qt one, or none in tests)
// observes the controls and calls their user operations.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/sysutils.h"

class TObject {
public:
    virtual ~TObject() = default;
};
using TNotifyEvent = std::function<void(TObject* sender)>;

class TControl;
class TWinControl;
class TMenuItem;
class TTimer;

// What a view is told when a control changes (any property or its picture).
class ControlObserver {
public:
    virtual ~ControlObserver() = default;
    virtual void ControlChanged(TControl* c) = 0;
    virtual void MenuChanged(TMenuItem* item) = 0;
    virtual void CursorChanged() = 0;
    // The control is going away: the view drops its widget.
    virtual void ControlDestroyed(TControl* c) {}
};
void SetControlObserver(ControlObserver* o);
ControlObserver* GetControlObserver();

enum class ControlKind {
    Form, Panel, GroupBox, PageControl, TabSheet, Label, Edit, ComboBox, RadioButton, CheckBox,
    Button, UpDown, ScrollBar, Memo, StringGrid, Shape, Image, ProgressBar
};

enum TCursor { crDefault = 0, crHourGlass = -11, crHandPoint = -21 };

class TControl : public TObject {
public:
    TControl(ControlKind kind, TWinControl* parent, std::string name);
    ~TControl() override;

    ControlKind Kind() const { return kind_; }
    const std::string& Name() const { return name_; }
    TWinControl* Parent() const { return parent_; }

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetBounds(int left, int top, int width, int height);

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool v);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool e);

    const std::string& Caption() const { return caption_; }
    virtual void SetCaption(const std::string& c);

    TFont Font;
    TColor Color = clBtnFace;
    bool ParentColor = true;
    TCursor Cursor = crDefault;
    // Changes of Font, Color or Cursor made after construction need Changed().
    void Changed();

    TNotifyEvent OnClick;
    // The user's click (view or test): runs OnClick under the default
    // exception handling.
    virtual void UserClick();

protected:
    ControlKind kind_;
    TWinControl* parent_;
    std::string name_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    std::string caption_;
};

class TWinControl : public TControl {
public:
    using TControl::TControl;
    const std::vector<TControl*>& Controls() const { return children_; }
    TNotifyEvent OnExit;

private:
    friend class TControl;
    std::vector<TControl*> children_;
};

class TPanel : public TWinControl {
public:
    TPanel(TWinControl* parent, std::string name) : TWinControl(ControlKind::Panel, parent, std::move(name)) {}
};
class TGroupBox : public TWinControl {
public:
    TGroupBox(TWinControl* parent, std::string name)
        : TWinControl(ControlKind::GroupBox, parent, std::move(name)) {}
};

class TPageControl;
class TTabSheet : public TWinControl {
public:
    TTabSheet(TPageControl* owner, std::string name, std::string caption);
    TPageControl* PageControl() const { return pc_; }
    bool TabVisible() const { return tab_visible_; }
    void SetTabVisible(bool v);
    // Makes this the active page (runs OnShow when it was not).
    void SetVisible(bool v) override;
    TNotifyEvent OnShow;

private:
    friend class TPageControl;
    TPageControl* pc_;
    bool tab_visible_ = true;
};

class TPageControl : public TWinControl {
public:
    TPageControl(TWinControl* parent, std::string name)
        : TWinControl(ControlKind::PageControl, parent, std::move(name)) {}
    const std::vector<TTabSheet*>& Pages() const { return pages_; }
    TTabSheet* ActivePage() const { return active_; }
    // Runs the new page's OnShow when the page changes. A change by code
    // leaves the focus where it is, so the old page's OnExit does not run
    // now but at the user's next pick of a tab.
    void SetActivePage(TTabSheet* page);
    // The user's pick of a tab: the focus leaves the old page and any page
    // code moved away from since the last pick (their OnExit runs), then the
    // page changes.
    void UserSelectPage(TTabSheet* page);

private:
    friend class TTabSheet;
    void show(TTabSheet* page);
    void keepLeft();
    std::vector<TTabSheet*> pages_;
    TTabSheet* active_ = nullptr;
    std::vector<TTabSheet*> left_;  // left by code, OnExit not run yet
};

class TLabel : public TControl {
public:
    TLabel(TWinControl* parent, std::string name, std::string caption = "")
        : TControl(ControlKind::Label, parent, std::move(name)) {
        caption_ = std::move(caption);
    }
    bool Transparent = true;
    bool WordWrap = false;
};

class TEdit : public TControl {
public:
    TEdit(TWinControl* parent, std::string name) : TControl(ControlKind::Edit, parent, std::move(name)) {}
    const std::string& Text() const { return caption_; }
    // Runs OnChange when the text changes, as the platform does for code too.
    void SetText(const std::string& t);
    int MaxLength = 0;  // 0: no limit; applies to the user's typing
    bool ReadOnly = false;
    char PasswordChar = 0;  // not 0: the view masks what is typed
    TNotifyEvent OnChange;
    TNotifyEvent OnExit;
    // The user typing the whole new text (clipped to MaxLength; ignored when
    // read-only or disabled).
    void UserType(const std::string& t);
    // The same from a UTF-8 text (the view's): characters the code page
    // cannot hold stand as "?" in Text().
    void UserTypeUtf8(const std::string& utf8);
    // False from a typing that lost a character until the text has no "?"
    // left or is set by code: a handler can then refuse a text that is not
    // what the user typed. A "?" typed as such keeps it true.
    bool TextHeld() const { return held_; }

private:
    void assign(const std::string& t, bool held);
    void typed(const std::string& t, bool fits);
    bool held_ = true;
};

class TComboBox : public TControl {
public:
    TComboBox(TWinControl* parent, std::string name) : TControl(ControlKind::ComboBox, parent, std::move(name)) {}
    const std::string& Text() const { return caption_; }
    // Setting the text by code does not run OnChange.
    void SetText(const std::string& t);
    std::vector<std::string> Items;
    int ItemIndex() const;
    void SetItemIndex(int i);  // by code: no OnChange
    int MaxLength = 0;
    void ItemsChanged() { Changed(); }
    TNotifyEvent OnChange;
    // The user's edit of the text, or pick of a list item: run OnChange.
    void UserType(const std::string& t);
    void UserPick(int index);
};

class TButtonControl : public TControl {
public:
    using TControl::TControl;
    bool Checked() const { return checked_; }
    virtual void SetChecked(bool c) = 0;

protected:
    bool checked_ = false;
};

// Radio buttons group by parent: checking one unchecks its siblings. Checking
// by code runs OnClick when the state changes, as a click does.
class TRadioButton : public TButtonControl {
public:
    TRadioButton(TWinControl* parent, std::string name, std::string caption = "")
        : TButtonControl(ControlKind::RadioButton, parent, std::move(name)) {
        caption_ = std::move(caption);
    }
    void SetChecked(bool c) override;
    void UserClick() override;
};

class TCheckBox : public TButtonControl {
public:
    TCheckBox(TWinControl* parent, std::string name, std::string caption = "")
        : TButtonControl(ControlKind::CheckBox, parent, std::move(name)) {
        caption_ = std::move(caption);
    }
    void SetChecked(bool c) override;
    void UserClick() override;  // toggles
};

class TButton : public TControl {
public:
    TButton(TWinControl* parent, std::string name, std::string caption = "")
        : TControl(ControlKind::Button, parent, std::move(name)) {
        caption_ = std::move(caption);
    }
};

enum TUDBtnType { btNext, btPrev };
class TUpDown : public TControl {
public:
    TUpDown(TWinControl* parent, std::string name) : TControl(ControlKind::UpDown, parent, std::move(name)) {}
    int Min = 0, Max = 100, Position = 0, Increment = 1;
    std::function<void(TObject* sender, TUDBtnType button)> OnClickButton;
    // The user's press on the up (btNext) or down (btPrev) arrow: moves the
    // position within Min..Max and runs OnClickButton.
    void UserPress(TUDBtnType button);
};

class TScrollBar : public TControl {
public:
    TScrollBar(TWinControl* parent, std::string name) : TControl(ControlKind::ScrollBar, parent, std::move(name)) {}
    bool Vertical = true;
    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return pos_; }
    // Clipped to the range; runs OnChange when the position changes.
    void SetPosition(int p);
    // Range and position in one step; runs OnChange once when the position changes.
    void SetParams(int position, int min, int max);
    TNotifyEvent OnChange;
    void UserScroll(int position);

private:
    int min_ = 0, max_ = 100, pos_ = 0;
};

class TMemo : public TControl {
public:
    TMemo(TWinControl* parent, std::string name) : TControl(ControlKind::Memo, parent, std::move(name)) {}
    std::vector<std::string> Lines;
    bool ReadOnly = false;
    void LinesChanged() { Changed(); }
};

class TStringGrid : public TControl {
public:
    TStringGrid(TWinControl* parent, std::string name) : TControl(ControlKind::StringGrid, parent, std::move(name)) {}
    int ColCount() const { return cols_; }
    int RowCount() const { return rows_; }
    void SetSize(int cols, int rows);
    int FixedCols = 1, FixedRows = 1;
    int DefaultColWidth = 64, DefaultRowHeight = 24;
    const std::string& Cell(int col, int row) const;
    void SetCell(int col, int row, const std::string& text);
    // Many cells at once tell the view once.
    void BeginUpdate() { updating_++; }
    void EndUpdate();
    void UserEdit(int col, int row, const std::string& text) { SetCell(col, row, text); }

private:
    int cols_ = 5, rows_ = 5;
    std::vector<std::string> cells_ = std::vector<std::string>(25);
    int updating_ = 0;
};

enum TShapeType { stRectangle, stCircle, stEllipse, stRoundRect };
class TShape : public TControl {
public:
    TShape(TWinControl* parent, std::string name) : TControl(ControlKind::Shape, parent, std::move(name)) {}
    TShapeType Shape = stCircle;
    TColor PenColor() const { return pen_; }
    TColor BrushColor() const { return brush_; }
    void SetPenColor(TColor c);
    void SetBrushColor(TColor c);

private:
    TColor pen_ = clBlack, brush_ = clWhite;
};

// A picture control: a bitmap of the control's size (created at the first
// canvas use, white) that the canvas draws on.
class TImage : public TControl {
public:
    TImage(TWinControl* parent, std::string name) : TControl(ControlKind::Image, parent, std::move(name)) {}
    TBitmap& Bitmap();
    TCanvas& Canvas();
    // Replaces the picture with the file's content (PNG by extension); the
    // bitmap then has the picture's size. Raises EFOpenError / EInvalidGraphic.
    void LoadFromFile(const std::string& path);
    // The bitmap is replaced by a copy of bmp.
    void Assign(const TBitmap& bmp);
    // The bitmap becomes bmp itself, without a copy.
    void Assign(TBitmap&& bmp);
    void Repaint() { Changed(); }
    // The picture as it is, without creating it (empty before the first use).
    const TBitmap& Picture() const { return bmp_; }
    bool Stretch = false;

private:
    void ensure();
    TBitmap bmp_;
    std::unique_ptr<TCanvas> canvas_;
};

class TProgressBar : public TControl {
public:
    TProgressBar(TWinControl* parent, std::string name) : TControl(ControlKind::ProgressBar, parent, std::move(name)) {}
    int Min = 0, Max = 100;
    int Position() const { return pos_; }
    void SetPosition(int p);

private:
    int pos_ = 0;
};

// ---------------------------------------------------------------- menus

class TMenuItem : public TObject {
public:
    TMenuItem(std::string name, std::string caption, TNotifyEvent onClick = {});
    ~TMenuItem() override;
    const std::string& Name() const { return name_; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& c);
    bool IsSeparator() const { return caption_ == "-"; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool Checked() const { return checked_; }
    void SetChecked(bool c);
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    TNotifyEvent OnClick;

    TMenuItem* Parent() const { return parent_; }
    int Count() const { return int(items_.size()); }
    TMenuItem* Item(int i) const { return items_[size_t(i)]; }
    int IndexOf(const TMenuItem* item) const;
    // Children are owned by the menu only while inserted; Remove hands the
    // item back to its creator, Delete frees it.
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    void Remove(TMenuItem* item);
    void Delete(int index);
    TMenuItem* Find(const std::string& name);

    // The user's choice of this item (ignored when disabled).
    void UserClick();

private:
    void changed();
    std::string name_, caption_;
    bool enabled_ = true, checked_ = false, visible_ = true;
    TMenuItem* parent_ = nullptr;
    std::vector<TMenuItem*> items_;
    friend class TMainMenu;
};

class TMainMenu : public TObject {
public:
    TMainMenu() : root_("", "") {}
    TMenuItem& Items() { return root_; }

private:
    TMenuItem root_;
};

// ---------------------------------------------------------------- forms

enum class TCloseAction { caNone, caHide, caFree, caMinimize };

class TForm : public TWinControl {
public:
    TForm(std::string name, std::string caption);
    ~TForm() override;

    TMainMenu* Menu = nullptr;
    int MinWidth = 0, MaxWidth = 0, MinHeight = 0, MaxHeight = 0;
    bool Maximised = false;
    bool BorderMaximize = true;
    bool Modal = false;
    bool DialogBorder = false;  // fixed size, close button only
    TBitmap Icon;               // empty: the program's default icon

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    std::function<void(TObject*, TCloseAction&)> OnClose;
    TNotifyEvent OnDestroy;

    // Runs OnCreate under the default exception handling, as form
    // construction does.
    void DoCreate();
    // Runs OnDestroy (errors shown by the default handler).
    void DoDestroy();
    void SetVisible(bool v) override;
    void BringToFront();
    // Runs OnClose; for the main form, ends the application's loop.
    void Close();
    bool Showing() const { return visible_; }
    int front_requests = 0;  // how often the form was brought to the front

private:
    bool destroyed_ = false;
};

// ---------------------------------------------------------------- timers

class TTimer : public TObject {
public:
    TTimer(std::string name, unsigned interval, TNotifyEvent onTimer = {});
    ~TTimer() override;
    const std::string& Name() const { return name_; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool e);
    unsigned Interval() const { return interval_; }
    void SetInterval(unsigned ms);
    TNotifyEvent OnTimer;
    // Called by the loop when the timer is due.
    void Fire();

private:
    std::string name_;
    unsigned interval_;
    bool enabled_ = false;
};
