// The binders of the controls the user types into, picks from or presses:
// buttons, edits, combo boxes, check boxes, radio buttons, up-downs and
// scroll bars. The model decides what they then show.
#include <algorithm>
#include <type_traits>
#include <utility>

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "qt/binder_kit.h"

namespace {

class ButtonBinder : public Bound<TButton, QPushButton> {
public:
    using Bound::Bound;

protected:
    // User without a refresh is enough: a push button holds no value that the model could refuse
    // or change.
    void made() override {
        QObject::connect(w_, &QPushButton::clicked, &host_,
                         [host = &host_, c = &c_] { host->User(c, [&] { c->UserClick(); }); });
    }
    void content() override { w_->setText(QtText(c_.Caption())); }
};

class EditBinder : public Bound<TEdit, QLineEdit> {
public:
    using Bound::Bound;
    bool Watched() const override { return true; }
    bool Event(QEvent* e) override {
        if (e->type() != QEvent::FocusOut) return false;
        // Only a move to another control of the form is leaving the edit,
        // not the window losing focus or a popup opening.
        auto reason = static_cast<QFocusEvent*>(e)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
        TEdit* ed = &c_;
        host_.User(ed, [ed] {
            if (ed->OnExit) ed->OnExit(ed);
        });
        // Not eaten, since the line edit must still handle losing the focus itself.
        return false;
    }

protected:
    void made() override {
        // textEdited comes from the user's typing and not from setText, so content() cannot set
        // off this handler. The inner lambda holds t by reference, so the host has to run it
        // before returning.
        QObject::connect(w_, &QLineEdit::textEdited, &host_, [host = &host_, e = &c_](const QString& t) {
            host->UserThenRefresh(e, [&] { e->UserTypeUtf8(t.toStdString()); });
        });
    }
    void content() override {
        QString t = QtText(c_.Text());
        // The limit holds the user's typing only: a longer text set by the
        // program is shown whole.
        w_->setMaxLength(c_.MaxLength > 0 ? std::max<int>(c_.MaxLength, t.size()) : 32767);
        w_->setReadOnly(c_.ReadOnly);
        w_->setEchoMode(c_.PasswordChar ? QLineEdit::Password : QLineEdit::Normal);
        // setText moves the cursor to the end and drops the selection, so typing that the model
        // took unchanged must not be written back.
        if (w_->text() != t) w_->setText(t);
    }
};

class ComboBoxBinder : public Bound<TComboBox, QComboBox> {
public:
    using Bound::Bound;

protected:
    void made() override {
        // This comes first: the line edit connected below exists only in an editable combo box.
        w_->setEditable(true);
        // Otherwise pressing Enter would add the typed text to the widget's list, which must
        // mirror Items.
        w_->setInsertPolicy(QComboBox::NoInsert);
        QObject::connect(w_->lineEdit(), &QLineEdit::textEdited, &host_, [host = &host_, cb = &c_](const QString& t) {
            host->UserThenRefresh(cb, [&] { cb->UserType(AnsiText(t)); });
        });
        // activated reports the user's choice only, so filling the list in content() does not come
        // back as a pick.
        QObject::connect(w_, &QComboBox::activated, &host_, [host = &host_, cb = &c_](int i) {
            host->UserThenRefresh(cb, [&] { cb->UserPick(i); });
        });
    }
    void content() override {
        QStringList items;
        for (const auto& s : c_.Items) items << QtText(s);
        QStringList shown;
        for (int i = 0; i < w_->count(); ++i) shown << w_->itemText(i);
        // The list is rebuilt only when it differs, as a refresh follows each keystroke and each
        // pick.
        if (items != shown) {
            w_->clear();
            w_->addItems(items);
        }
        w_->lineEdit()->setMaxLength(c_.MaxLength > 0 ? c_.MaxLength : 32767);
        // Has to follow the filling of the list: adding items to an empty combo box selects the
        // first one and puts its text in the edit field.
        if (QString t = QtText(c_.Text()); w_->currentText() != t) w_->setEditText(t);
    }
};

// Check boxes and radio buttons: the model owns the checked state.
template <class C, class W>
class CheckBinder : public Bound<C, W> {
public:
    using Bound<C, W>::Bound;

protected:
    void made() override {
        // With Qt's exclusivity on, the checked button ignores setChecked(false), so content()
        // could not clear it.
        if constexpr (std::is_same_v<W, QRadioButton>) this->w_->setAutoExclusive(false);  // the model groups radio buttons
        // By the time clicked arrives the widget has already toggled itself; the refresh then sets
        // it to the model's state, which undoes a click the model refused. setChecked does not
        // emit clicked, so this does not loop.
        QObject::connect(this->w_, &QAbstractButton::clicked, &this->host_,
                         [host = &this->host_, c = static_cast<TControl*>(&this->c_)] {
                             host->UserThenRefresh(c, [&] { c->UserClick(); });
                         });
    }
    void content() override {
        this->w_->setText(QtText(this->c_.Caption()));
        this->w_->setChecked(this->c_.Checked());
    }
};

// Two stacked arrow buttons that show no value, so there is no content to refresh and a press
// needs only User.
class UpDownBinder : public Bound<TUpDown, QWidget> {
public:
    using Bound::Bound;

protected:
    void made() override {
        auto* lay = new QVBoxLayout(w_);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(0);
        for (auto [arrow, press] : {std::pair{Qt::UpArrow, btNext}, std::pair{Qt::DownArrow, btPrev}}) {
            auto* b = new QToolButton(w_);
            b->setArrowType(arrow);
            // A held button emits clicked again and again, and each one reaches the model as a
            // separate press.
            b->setAutoRepeat(true);
            // Lets the buttons share the whole height: with no margins or spacing, a control 24
            // high gives each 12.
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            lay->addWidget(b);
            // press is copied because the loop variable is gone when the click comes.
            QObject::connect(b, &QToolButton::clicked, &host_, [host = &host_, ud = &c_, press = press] {
                host->User(ud, [&] { ud->UserPress(press); });
            });
        }
    }
};

class ScrollBarBinder : public Bound<TScrollBar, QScrollBar> {
public:
    using Bound::Bound;

protected:
    void made() override {
        w_->setSingleStep(1);
        // Qt's default page step is 10; with 1, a click beside the slider moves one position, as
        // an arrow does.
        w_->setPageStep(1);
        // Unlike the signals above, valueChanged also fires when content() moves the bar. Such
        // calls rely on the host's User, which runs no action while the view itself is writing.
        QObject::connect(w_, &QScrollBar::valueChanged, &host_, [host = &host_, sb = &c_](int v) {
            host->UserThenRefresh(sb, [&] { sb->UserScroll(v); });
        });
    }
    void content() override {
        w_->setOrientation(c_.Vertical ? Qt::Vertical : Qt::Horizontal);
        // The range goes first because setValue clamps to it: going from 0–10 to 0–100 with
        // position 50, the other order would stop at 10.
        w_->setRange(c_.Min(), c_.Max());
        w_->setValue(c_.Position());
    }
};

}  // namespace

std::unique_ptr<Binder> Bind(TButton& c, BinderHost& host) { return std::make_unique<ButtonBinder>(c, host); }
std::unique_ptr<Binder> Bind(TEdit& c, BinderHost& host) { return std::make_unique<EditBinder>(c, host); }
std::unique_ptr<Binder> Bind(TComboBox& c, BinderHost& host) { return std::make_unique<ComboBoxBinder>(c, host); }
// The widget class given here and below decides at compile time whether the exclusivity is
// switched off.
std::unique_ptr<Binder> Bind(TCheckBox& c, BinderHost& host) {
    return std::make_unique<CheckBinder<TCheckBox, QCheckBox>>(c, host);
}
std::unique_ptr<Binder> Bind(TRadioButton& c, BinderHost& host) {
    return std::make_unique<CheckBinder<TRadioButton, QRadioButton>>(c, host);
}
std::unique_ptr<Binder> Bind(TUpDown& c, BinderHost& host) { return std::make_unique<UpDownBinder>(c, host); }
std::unique_ptr<Binder> Bind(TScrollBar& c, BinderHost& host) { return std::make_unique<ScrollBarBinder>(c, host); }
