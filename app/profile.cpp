// The "Observer" page: the station profile and the gate that keeps the rest
// of the program locked until the profile is complete.
#include "app/pagesdlg.h"
#include "app/profile_rules.h"
#include "units/helpers.h"

namespace {

// This is the degree sign as a single Latin-1 byte; in UTF-8 the same sign takes two bytes, so the
// labels that use it depend on the text encoding.
const char* const kDegree = "\xB0";

// The controls of other pages that the gate enables and disables. Those pages
// are built by their own areas, so a missing one is skipped.
template <class... C>
void setEnabled(bool e, C*... controls) {
    // The cast gives every pointer the common type TControl*, which the braced list needs because
    // the arguments are of different control classes. A null pointer stays null through the cast
    // and is dropped by the test below. At least one control must be passed, since an empty list
    // does not compile.
    for (TControl* c : {static_cast<TControl*>(controls)...})
        if (c) c->SetEnabled(e);
}

template <class... C>
void setVisible(bool v, C*... controls) {
    for (TControl* c : {static_cast<TControl*>(controls)...})
        if (c) c->SetVisible(v);
}

// Shows or hides the pages at index 1 to 4 and stops earlier when there are fewer. Page 0 is left
// out, so it keeps its state while the gate is closed, and so do pages from index 5 on.
void setTabs(TPageControl* pc, bool visible) {
    const auto& pages = pc->Pages();
    for (size_t i = 1; i < pages.size() && i <= 4; ++i) pages[i]->SetTabVisible(visible);
}

// Pads to two places for the date strings: 7 gives "07", 12 gives "12", and a longer number is not
// cut.
std::string twoDigits(unsigned v) { return (v < 10 ? "0" : "") + IntToStr(v); }

}  // namespace

// Creates the controls with their design texts first and connects the handlers at the end. A
// control added here needs its handler in the binding part below, and a text set after that point
// would run the handler and reach the profile.
void TPagesDlg::build_observer_page() {
    GroupBox2 = make<TGroupBox>(observerp, "GroupBox2");
    GroupBox2->SetCaption(" Observer Parameters ");
    GroupBox2->SetBounds(8, 4, 524, 470);

    auto label = [this](TWinControl* parent, const std::string& name, const std::string& caption, int l, int t,
                        int w = 110) {
        TLabel* lb = make<TLabel>(parent, name, caption);
        lb->SetBounds(l, t, w, 13);
        return lb;
    };
    auto edit = [this](const std::string& name, int l, int t, int w, int maxLength = 0) {
        TEdit* e = make<TEdit>(GroupBox2, name);
        e->SetBounds(l, t, w, 21);
        e->MaxLength = maxLength;
        return e;
    };
    // One row: caption on the left, the edit beside it.
    auto row = [&](const std::string& name, const std::string& caption, int top, int w = 220) {
        // The caption sits 4 pixels below the top of its edit so that the two texts line up: the
        // row at 20 has its label at 24.
        label(GroupBox2, "lbl_" + name, caption, 12, top + 4);
        return edit(name, 130, top, w);
    };

    fname_edit = row("fname_edit", "First Name", 20);
    // ProfileComplete compares the first name with this placeholder, ignoring case, and treats it
    // as not filled in. If the wording changes here, the comparison there must change too.
    fname_edit->SetText("First Name");
    name_edit = row("name_edit", "Name", 44);
    name_edit->SetText("Name");

    label(GroupBox2, "lbl_countryselect", "Country", 12, 72);
    countryselect = make<TComboBox>(GroupBox2, "countryselect");
    countryselect->SetBounds(130, 68, 220, 21);
    countryselect->Items = CountryNames();
    // ProfileComplete refuses exactly this text as a country, so the prompt and the test share the
    // one constant.
    countryselect->SetText(kCountryPrompt);

    cityedit = row("cityedit", "City", 92);

    // Coordinates: degrees, minutes and seconds in two rows, the sign buttons
    // at the end of each row, the column heads under them.
    label(GroupBox2, "lbl_long", "Longitude", 12, 120);
    // The length limits, 3 for longitude degrees and 2 for the other coordinate edits, match the
    // widths to which observerpShow pads the stored values. Change them together, or a padded
    // value will not fit its edit.
    long_dedit = edit("long_dedit", 130, 116, 30, 3);
    label(GroupBox2, "lbl_long_deg", kDegree, 162, 118, 8);
    long_mnedit = edit("long_mnedit", 172, 116, 24, 2);
    long_sedit = edit("long_sedit", 200, 116, 24, 2);
    // East and West get a panel of their own as parent, and North and South get another below.
    // Radio buttons exclude each other within one parent, so with a shared parent choosing a
    // latitude sign would clear the longitude choice.
    long_panel = make<TPanel>(GroupBox2, "long_panel");
    long_panel->SetBounds(232, 114, 130, 24);
    east_rbt = make<TRadioButton>(long_panel, "east_rbt", "East");
    east_rbt->SetBounds(6, 4, 56, 17);
    west_rbt = make<TRadioButton>(long_panel, "west_rbt", "West");
    west_rbt->SetBounds(66, 4, 56, 17);

    label(GroupBox2, "lbl_lat", "Latitude", 12, 144);
    lat_dedit = edit("lat_dedit", 130, 140, 30, 2);
    label(GroupBox2, "lbl_lat_deg", kDegree, 162, 142, 8);
    lat_mnedit = edit("lat_mnedit", 172, 140, 24, 2);
    lat_sedit = edit("lat_sedit", 200, 140, 24, 2);
    lat_panel = make<TPanel>(GroupBox2, "lat_panel");
    lat_panel->SetBounds(232, 138, 130, 24);
    north_rbt = make<TRadioButton>(lat_panel, "north_rbt", "North");
    north_rbt->SetBounds(6, 4, 56, 17);
    sud_rbt = make<TRadioButton>(lat_panel, "sud_rbt", "South");
    sud_rbt->SetBounds(66, 4, 56, 17);

    label(GroupBox2, "lbl_head_d", "D", 140, 163, 10);
    label(GroupBox2, "lbl_head_m", "M", 180, 163, 10);
    label(GroupBox2, "lbl_head_s", "S", 208, 163, 10);

    longmapedit = row("longmapedit", "Longitude (decimal)", 180, 120);
    latgmapedit = row("latgmapedit", "Latitude (decimal)", 204, 120);
    osm_caption = label(GroupBox2, "osm_caption", "Open Street Map Location", 264, 180, 150);
    Image3 = make<TImage>(GroupBox2, "Image3");
    Image3->SetBounds(264, 198, 25, 25);
    Image3->Cursor = crHandPoint;
    {
        // A small map with a location pin.
        TCanvas& c = Image3->Canvas();
        // The picture is drawn in code, and the order counts because each shape paints over the
        // ones before it: background, land, then the red pin head with its stem.
        c.Pen.Color = clNavy;
        c.Brush.Color = RGBColor(170, 210, 240);
        c.Rectangle(0, 0, 25, 25);
        c.Pen.Color = clGreen;
        c.Brush.Color = RGBColor(150, 200, 120);
        c.Rectangle(3, 12, 22, 22);
        c.Pen.Color = clRed;
        c.Brush.Color = clRed;
        c.Rectangle(9, 4, 16, 11);
        c.MoveTo(12, 11);
        c.LineTo(12, 17);
    }
    gmaplabellink = label(GroupBox2, "gmaplabellink", "Cut/Paste from our web site", 294, 198, 90);
    // The helper made this label 13 pixels high; the height is doubled here so that the wrapped
    // caption has room for a second line.
    gmaplabellink->SetBounds(294, 198, 90, 26);
    gmaplabellink->WordWrap = true;
    gmaplabellink->Cursor = crHandPoint;
    gmaplabellink->Font.Color = clBlue;

    frequencyedit = row("frequencyedit", "Frequency", 228);
    antennaedit = row("antennaedit", "Antenna", 252);
    label(GroupBox2, "lbl_azdeg", "Azimut", 12, 280);
    azdeg = edit("azdeg", 130, 276, 30, 3);
    label(GroupBox2, "lbl_azdeg_deg", kDegree, 162, 278, 8);
    label(GroupBox2, "lbl_eld", "Elevation", 12, 304);
    eld = edit("eld", 130, 300, 30, 2);
    label(GroupBox2, "lbl_eld_deg", kDegree, 162, 302, 8);
    preampliedit = row("preampliedit", "Pre-Amplifier", 324);
    receiveredit = row("receiveredit", "Receiver", 348);
    obsmethod = row("obsmethod", "Observing Method", 372);
    computer = row("computer", "Computer Type", 396);
    email_edit = row("email_edit", "Your email", 420);
    Label10 = make<TLabel>(observerp, "Label10", "This email is encoded by the soft to avoid spams from our web site");
    Label10->SetBounds(548, 426, 220, 26);
    Label10->WordWrap = true;
    email_note = make<TLabel>(GroupBox2, "email_note",
                              "A valid email is needed to contact you and to show your station's data in the bulletin");
    email_note->SetBounds(12, 448, 500, 13);
    email_note->Font.Color = clRed;

    Label2 = make<TLabel>(observerp, "Label2", "Please Save here, before quit these form !");
    Label2->SetBounds(548, 24, 220, 40);
    Label2->WordWrap = true;
    Label2->Font.Color = clMaroon;
    Label2->Font.Size = 10;
    Label2->Font.Bold = true;
    save_obs = make<TButton>(observerp, "save_obs", "Save");
    save_obs->SetBounds(596, 76, 120, 30);

    Memo1 = make<TMemo>(observerp, "Memo1");
    Memo1->SetBounds(548, 300, 200, 100);
    Memo1->SetVisible(false);

    Button6 = make<TButton>(observerp, "Button6", "Clear VESK");
    Button6->SetBounds(680, 440, 80, 25);
    Button6->SetVisible(false);
    Button6->OnClick = [this](TObject* s) { Button6Click(s); };

    // Handlers last, so the design texts above leave the profile alone.
    struct Bind {
        TEdit* edit;
        void (TPagesDlg::*change)(TObject*);
    };
    // Pairs each edit with the method that copies its text into the profile. An edit missing from
    // this table would still show its value, but typing in it would not change S.profile.
    for (const Bind& b : {Bind{fname_edit, &TPagesDlg::fname_editChange}, Bind{name_edit, &TPagesDlg::name_editChange},
                          Bind{cityedit, &TPagesDlg::cityeditChange}, Bind{long_dedit, &TPagesDlg::long_deditChange},
                          Bind{long_mnedit, &TPagesDlg::long_mneditChange},
                          Bind{long_sedit, &TPagesDlg::long_seditChange}, Bind{lat_dedit, &TPagesDlg::lat_deditChange},
                          Bind{lat_mnedit, &TPagesDlg::lat_mneditChange}, Bind{lat_sedit, &TPagesDlg::lat_seditChange},
                          Bind{longmapedit, &TPagesDlg::longmapeditChange},
                          Bind{latgmapedit, &TPagesDlg::latgmapeditChange},
                          Bind{frequencyedit, &TPagesDlg::frequencyeditChange},
                          Bind{antennaedit, &TPagesDlg::antennaeditChange}, Bind{azdeg, &TPagesDlg::azdegChange},
                          Bind{eld, &TPagesDlg::eldChange}, Bind{preampliedit, &TPagesDlg::preamplieditChange},
                          Bind{receiveredit, &TPagesDlg::receivereditChange}, Bind{obsmethod, &TPagesDlg::obsmethodChange},
                          Bind{computer, &TPagesDlg::computerChange}, Bind{email_edit, &TPagesDlg::email_editChange}}) {
        // The member pointer is copied into a local because the handler runs long after the loop
        // and its temporary table are gone. Capturing b by reference would leave the handler with
        // a dangling reference.
        auto handler = b.change;
        b.edit->OnChange = [this, handler](TObject* s) { (this->*handler)(s); };
    }
    // The country is a combo box, not a TEdit, so it cannot go in the table above and is bound by
    // itself.
    countryselect->OnChange = [this](TObject* s) { countryselectChange(s); };
    // The question about the sign hangs on leaving the degrees edit, so it comes once per visit
    // and not at each typed digit.
    long_dedit->OnExit = [this](TObject* s) { long_deditExit(s); };
    lat_dedit->OnExit = [this](TObject* s) { lat_deditExit(s); };
    save_obs->OnClick = [this](TObject* s) { save_obsClick(s); };
    gmaplabellink->OnClick = [this](TObject* s) { gmaplabellinkClick(s); };
    Image3->OnClick = [this](TObject* s) { gmaplabellinkClick(s); };

    // The "Web Links" menu is built before this page; its handlers live with
    // the links.
    struct Link {
        TMenuItem* item;
        void (TPagesDlg::*click)(TObject*);
    };
    for (const Link& l : {Link{Veskboard1, &TPagesDlg::Veskboard1Click}, Link{wwwvesk1, &TPagesDlg::wwwvesk1Click},
                          Link{InternationalProjectforRadioMeteorObservations1,
                               &TPagesDlg::InternationalProjectforRadioMeteorObservations1Click},
                          Link{Huegrid1, &TPagesDlg::Huegrid1Click}, Link{HROFFT2, &TPagesDlg::HROFFT2Click},
                          Link{SpectrumLabVantor1, &TPagesDlg::SpectrumLabVantor1Click},
                          Link{MAnalyzer1, &TPagesDlg::MAnalyzer1Click},
                          Link{MeteorMSDSoft1, &TPagesDlg::MeteorMSDSoft1Click}}) {
        // The item pointers are read when the table is built, so a menu item created after this
        // page would be null here and would stay without a handler.
        if (!l.item) continue;
        auto handler = l.click;
        l.item->OnClick = [this, handler](TObject* s) { (this->*handler)(s); };
    }
}

// ---------------------------------------------------------------- change handlers

void TPagesDlg::fname_editChange(TObject*) { S.profile.observer_first_name = Trim(fname_edit->Text()); }

// Keeps two forms of the name. Typing " A B/C " stores "A_B/C" in observer_name_edit, which
// observerpShow puts back in the edit, and "A_B_C" in observer_name. Both are set here together so
// that they cannot drift apart.
void TPagesDlg::name_editChange(TObject*) {
    S.profile.observer_name_edit = StringReplaceAll(Trim(name_edit->Text()), " ", "_");
    // The file-name form: what the user types must not name a path.
    S.profile.observer_name = ObserverFileName(S.profile.observer_name_edit);
}

void TPagesDlg::countryselectChange(TObject*) { S.profile.observer_country = countryselect->Text(); }
void TPagesDlg::cityeditChange(TObject*) { S.profile.observer_city = cityedit->Text(); }
// The six coordinate handlers store the raw text, even when it is empty or half typed. Checking
// digits and padding waits until observerpShow, since rewriting the edit at every key would
// disturb the typing.
void TPagesDlg::long_deditChange(TObject*) { S.profile.longitude_deg = long_dedit->Text(); }
void TPagesDlg::long_mneditChange(TObject*) { S.profile.longitude_min = long_mnedit->Text(); }
void TPagesDlg::long_seditChange(TObject*) { S.profile.longitude_sec = long_sedit->Text(); }
void TPagesDlg::lat_deditChange(TObject*) { S.profile.latitude_deg = lat_dedit->Text(); }
void TPagesDlg::lat_mneditChange(TObject*) { S.profile.latitude_min = lat_mnedit->Text(); }
void TPagesDlg::lat_seditChange(TObject*) { S.profile.latitude_sec = lat_sedit->Text(); }

// Only asks: it neither picks a side nor keeps the user in the edit. The missing sign is caught
// later, when ProfileComplete finds neither "-" nor "+".
void TPagesDlg::long_deditExit(TObject*) {
    if (!east_rbt->Checked() && !west_rbt->Checked())
        MessageDlg("Please Check Longitude East or West ?", mtInformation, {mbOK});
}

void TPagesDlg::lat_deditExit(TObject*) {
    if (!north_rbt->Checked() && !sud_rbt->Checked())
        MessageDlg("Please Check Latitude North or South ?", mtInformation, {mbOK});
}

// The text stays as typed; the warning comes at every change while it holds
// two dots or more.
void TPagesDlg::longmapeditChange(TObject*) {
    // The text is stored before the check, so the warning does not hold it back. A refill by
    // observerpShow that changes the edit comes through here too and can raise the same message.
    S.profile.longitude_decimal = longmapedit->Text();
    if (charcount(S.profile.longitude_decimal, '.') > 1)
        MessageDlg("Error in area : Longitude decimal -> 2 dot ?", mtInformation, {mbOK});
}

void TPagesDlg::latgmapeditChange(TObject*) {
    S.profile.latitude_decimal = latgmapedit->Text();
    if (charcount(S.profile.latitude_decimal, '.') > 1)
        MessageDlg("Error in area : Latitude decimal -> 2 dot ?", mtInformation, {mbOK});
}

void TPagesDlg::frequencyeditChange(TObject*) { S.profile.observer_frequency = frequencyedit->Text(); }
void TPagesDlg::antennaeditChange(TObject*) { S.profile.observer_antenna = antennaedit->Text(); }
void TPagesDlg::azdegChange(TObject*) { S.profile.antenna_azimuth = azdeg->Text(); }
void TPagesDlg::eldChange(TObject*) { S.profile.antenna_elevation = eld->Text(); }
void TPagesDlg::preamplieditChange(TObject*) { S.profile.observer_preamplifier = preampliedit->Text(); }
void TPagesDlg::receivereditChange(TObject*) { S.profile.observer_receiver = receiveredit->Text(); }
void TPagesDlg::obsmethodChange(TObject*) { S.profile.observing_method = obsmethod->Text(); }
void TPagesDlg::computerChange(TObject*) { S.profile.observer_remarks = computer->Text(); }

// The live bulletin entry needs a usable name and address. This only ever
// locks it; the next timer_goTimer unlocks it again.
void TPagesDlg::email_editChange(TObject*) {
    // Characters that cannot survive the scrambling are removed before anything is stored. The
    // nested call finds nothing more to remove, because filtering a filtered text changes nothing,
    // so the recursion ends after one level. The return then keeps the outer call from repeating
    // work the inner one has done.
    if (std::string safe = ScrambleSafeEmail(email_edit->Text()); safe != email_edit->Text()) {
        email_edit->SetText(safe);  // runs this handler again with the kept text
        return;
    }
    S.profile.observer_email = email_edit->Text();
    // The coded form is derived from the plain one at each change; code that sets observer_email
    // directly must also renew this field.
    S.profile.observer_email_coded = ScrambleEmail(S.profile.observer_email);
    // The test reads observer_name, which name_editChange maintains, so the name has to be in
    // place before the address is handled. observerpShow fills the edits in that order.
    if (!LiveVeskAllowed(S.profile.observer_name, S.profile.observer_email)) {
        if (AllVESKfiles1) AllVESKfiles1->SetEnabled(false);
        timer_update_vesk_live.SetEnabled(false);
    }
}

// ---------------------------------------------------------------- save, show, leave

void TPagesDlg::signs_from_buttons() {
    if (east_rbt->Checked()) S.profile.longitude_sign = "-";
    else if (west_rbt->Checked()) S.profile.longitude_sign = "+";
    if (north_rbt->Checked()) S.profile.latitude_sign = "+";
    else if (sud_rbt->Checked()) S.profile.latitude_sign = "-";
}

// Leaving the page keeps the profile but does not decide the gate again.
void TPagesDlg::observerpExit(TObject*) {
    // The radio buttons have no change handler, unlike the edits, so their choice reaches the
    // profile only through this call. It must come before the write, or the file would get the
    // previous signs.
    signs_from_buttons();
    writeobserverini();
    Sleep(100);
    readobserverini();
}

// Goes through the same steps as observerpExit and then calls observerpShow, which reads once
// more, refills the page and decides the gate. The user therefore sees what was really stored, and
// a completed profile unlocks the program at once.
void TPagesDlg::save_obsClick(TObject* sender) {
    signs_from_buttons();
    writeobserverini();
    Sleep(100);
    readobserverini();
    observerpShow(sender);
}

void TPagesDlg::observerpShow(TObject*) {
    // A failed read stops here: no refill, no check, the gate stays as it is.
    readobserverini();

    // Each assignment that changes an edit runs its change handler, which
    // stores the text back (and, for the e-mail, applies its gate).
    obsmethod->SetText(S.profile.observing_method);
    fname_edit->SetText(S.profile.observer_first_name);
    // The name goes in before the e-mail further down, because the e-mail handler tests the name
    // that this assignment has just put in the profile.
    name_edit->SetText(Trim(S.profile.observer_name_edit));
    countryselect->SetText(S.profile.observer_country);
    cityedit->SetText(S.profile.observer_city);
    frequencyedit->SetText(S.profile.observer_frequency);
    antennaedit->SetText(S.profile.observer_antenna);
    azdeg->SetText(S.profile.antenna_azimuth);
    eld->SetText(S.profile.antenna_elevation);
    longmapedit->SetText(S.profile.longitude_decimal);
    latgmapedit->SetText(S.profile.latitude_decimal);
    preampliedit->SetText(S.profile.observer_preamplifier);
    receiveredit->SetText(S.profile.observer_receiver);
    computer->SetText(S.profile.observer_remarks);
    email_edit->SetText(S.profile.observer_email);

    struct Coordinate {
        std::string ProfileState::*field;
        TEdit* edit;
        int width;
    };
    for (const Coordinate& c : {Coordinate{&ProfileState::longitude_deg, long_dedit, 3},
                                Coordinate{&ProfileState::longitude_min, long_mnedit, 2},
                                Coordinate{&ProfileState::longitude_sec, long_sedit, 2},
                                Coordinate{&ProfileState::latitude_deg, lat_dedit, 2},
                                Coordinate{&ProfileState::latitude_min, lat_mnedit, 2},
                                Coordinate{&ProfileState::latitude_sec, lat_sedit, 2}}) {
        // The profile is corrected first and the edit set from it, so the handler that fires
        // stores the same text again. Longitude degrees "5" become "005", minutes "7" become "07",
        // and an empty field becomes all zeros. The padded values are not written to the file
        // here; that waits for the next save or exit.
        S.profile.*c.field = NormaliseCoordinate(S.profile.*c.field, c.width);
        c.edit->SetText(S.profile.*c.field);
    }

    // Maps the signs back to buttons, the reverse of signs_from_buttons, and the two must agree or
    // each save would flip the hemisphere. A sign that is neither "-" nor "+" leaves the buttons
    // as they are.
    if (S.profile.longitude_sign == "-") east_rbt->SetChecked(true);
    else if (S.profile.longitude_sign == "+") west_rbt->SetChecked(true);
    if (S.profile.latitude_sign == "-") sud_rbt->SetChecked(true);
    else if (S.profile.latitude_sign == "+") north_rbt->SetChecked(true);

    // The view mixes sources on purpose of the rules' input: some values come from the edits just
    // filled, while city, signs and e-mail come from the profile, where the handlers have already
    // stored any corrected text.
    ProfileView view{S.profile.observer_city, S.profile.latitude_sign, S.profile.longitude_sign,
                     fname_edit->Text(),      countryselect->Text(),   frequencyedit->Text(),
                     receiveredit->Text(),    S.profile.observer_email};
    if (ProfileComplete(view)) {
        // The tabs and menus at once; the controls follow in timer_goTimer.
        setTabs(Page_control, true);
        setVisible(true, Panel2, Label19, processbar);
        if (Live1) Live1->SetEnabled(true);
        if (OpenVESKFile1) OpenVESKFile1->SetEnabled(true);
        timer_go.SetEnabled(true);
    } else {
        // Locking and the reminder are left to the timer, so the modal message opens from
        // no_name_timerTimer and not in the middle of showing the page.
        no_name_timer.SetEnabled(true);
        S.settings.os_name = WindowsVersionName();
    }
}

// ---------------------------------------------------------------- gate timers

void TPagesDlg::timer_goTimer(TObject*) {
    // Unlocks this entry without testing name and address again; email_editChange locks it once
    // more when a later change of the address fails its test.
    if (AllVESKfiles1) AllVESKfiles1->SetEnabled(true);
    setEnabled(true, ftp_start, jpgeveryday, save_jpg_ftp, Button3, Button4, Button5, saveveskbt, ComboBox1,
               ComboBox2, ComboBox3, ComboBox4, StringGrid1, ScrollBar1);

    // The clock has to be read before the strings are formed, since they come from S.clock. On 3
    // November the day becomes "03" and the month "11"; the year is not padded.
    read_clock();
    S.month.day_str = twoDigits(S.clock.day);
    S.month.month_str = twoDigits(S.clock.month);
    S.month.year_str = IntToStr(S.clock.year);

    // Makes the timer fire once per unlocking; left running, it would enable the controls and
    // renew the date strings at every tick.
    timer_go.SetEnabled(false);
}

void TPagesDlg::no_name_timerTimer(TObject*) {
    // Stopped first: the reminder is modal and the loop runs while it is open.
    no_name_timer.SetEnabled(false);
    if (Live1) Live1->SetEnabled(false);
    if (OpenVESKFile1) OpenVESKFile1->SetEnabled(false);
    // ftp_start and jpgeveryday keep their state.
    setEnabled(false, save_jpg_ftp, Button3, Button4, Button5, saveveskbt, ComboBox1, ComboBox2, ComboBox3, ComboBox4,
               StringGrid1, ScrollBar1);
    // The whole lock is applied before the message, because MessageDlg returns only when the user
    // closes it. Moved below it, these calls would leave the pages reachable while the reminder is
    // open.
    setVisible(false, Panel2, Label19, processbar);
    setTabs(Page_control, false);
    MessageDlg("Fill OBSERVER form in first please !", mtConfirmation, {mbOK});
}
