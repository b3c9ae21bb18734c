/*
 * Picks the binder for a model control by its kind, and holds what the control binders have in
 * common: the text and colour conversions and the refresh that brings a widget in line with its
 * control. The refresh runs here in a fixed order and asks the derived binder for its content,
 * font face, size and fill along the way, so a kind supplies just what differs.
 */
#include "qt/binders.h"

#include <QApplication>

#include "qt/binder_kit.h"

QString QtText(const std::string& ansi) { return QString::fromUtf8(AnsiToUtf8(ansi)); }
std::string AnsiText(const QString& s) { return Utf8ToAnsi(s.toStdString()); }
QColor QtColor(TColor c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// The casts are unchecked, so Kind() must agree with the object's real class. A kind that is not
// listed gives null.
std::unique_ptr<Binder> MakeBinder(TControl& c, BinderHost& host) {
    switch (c.Kind()) {
    case ControlKind::Form: return Bind(static_cast<TForm&>(c), host);
    case ControlKind::Panel: return Bind(static_cast<TPanel&>(c), host);
    case ControlKind::GroupBox: return Bind(static_cast<TGroupBox&>(c), host);
    case ControlKind::PageControl: return Bind(static_cast<TPageControl&>(c), host);
    case ControlKind::TabSheet: return Bind(static_cast<TTabSheet&>(c), host);
    case ControlKind::Label: return Bind(static_cast<TLabel&>(c), host);
    case ControlKind::Edit: return Bind(static_cast<TEdit&>(c), host);
    case ControlKind::ComboBox: return Bind(static_cast<TComboBox&>(c), host);
    case ControlKind::RadioButton: return Bind(static_cast<TRadioButton&>(c), host);
    case ControlKind::CheckBox: return Bind(static_cast<TCheckBox&>(c), host);
    case ControlKind::Button: return Bind(static_cast<TButton&>(c), host);
    case ControlKind::UpDown: return Bind(static_cast<TUpDown&>(c), host);
    case ControlKind::ScrollBar: return Bind(static_cast<TScrollBar&>(c), host);
    case ControlKind::Memo: return Bind(static_cast<TMemo&>(c), host);
    case ControlKind::StringGrid: return Bind(static_cast<TStringGrid&>(c), host);
    case ControlKind::Shape: return Bind(static_cast<TShape&>(c), host);
    case ControlKind::Image: return Bind(static_cast<TImage&>(c), host);
    case ControlKind::ProgressBar: return Bind(static_cast<TProgressBar&>(c), host);
    }
    return nullptr;
}

void ControlBinder::Refresh() {
    // The content goes in before the size is asked for, because a label measures the text just
    // set. Needs a live widget, so Create must have run.
    content();
    QWidget* w = Widget();
    const TControl& c = control_;

    // The font first: a label's size follows its text in that font.
    QFont font = QApplication::font();
    if (QString f = family(); !f.isEmpty()) font.setFamily(f);
    // Qt wants a positive point size, so a Font.Size of 0 or below becomes 8.
    font.setPointSize(c.Font.Size > 0 ? c.Font.Size : 8);
    font.setBold(c.Font.Bold);
    if (w->font() != font) w->setFont(font);

    if (placed()) {
        const QSize s = size();
        w->setGeometry(c.Left(), c.Top(), s.width(), s.height());
        w->setVisible(c.Visible());
    }
    w->setEnabled(c.Enabled());

    // Starting from the widget's present palette keeps the roles that are not set here.
    QPalette pal = w->palette();
    const QColor fg = QtColor(c.Font.Color);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) pal.setColor(role, fg);
    const bool fill = fills();
    if (fill) pal.setColor(QPalette::Window, QtColor(c.Color));
    w->setAutoFillBackground(fill);
    // Compared first, so a refresh that changes no colour does not restyle the widget.
    if (pal != w->palette()) w->setPalette(pal);

    // Other cursor values fall back to the parent's cursor. The attribute tells whether this
    // widget has a cursor set that must be undone.
    if (c.Cursor == crHandPoint) w->setCursor(Qt::PointingHandCursor);
    else if (c.Cursor == crHourGlass) w->setCursor(Qt::WaitCursor);
    else if (w->testAttribute(Qt::WA_SetCursor)) w->unsetCursor();
}
