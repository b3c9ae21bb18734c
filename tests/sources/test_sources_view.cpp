// The real main window: a count-file source chosen through the Qt menu bar.
#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "tests/sources/sources_support.h"
#include "tests/support/qtapp.h"

TEST(SourcesView, MeteorMsdFromTheLiveMenuLocksTheMenuBarAndRunsHourly) {
    EnsureQtApp();
    QtView view;
    SetControlObserver(&view);
    {
        Station st(EncodeDate(2024, 3, 15) + EncodeTime(10, 30, 0, 0));
        TPagesDlg& d = st.d();
        d.Show();
        d.Live1->SetEnabled(true);  // as the complete profile leaves it
        st.Copy("15-3-24.hor");
        st.h.dialogs.files.push_back(st.src("15-3-24.hor"));
        PumpView(view);

        QMenuBar* bar = view.MainWindow()->menuBar();
        QMenu* live = bar->actions()[1]->menu();
        ASSERT_NE(live, nullptr);
        live->actions()[3]->trigger();  // "Meteor MSD Soft"
        PumpView(view);

        bar = view.MainWindow()->menuBar();
        EXPECT_EQ(Titles(bar->actions()), (QStringList{"Exit", "Web Links", "About", QString(13, ' '),
                                                        "Live mode Meteor MSD Soft is Running !"}));
        EXPECT_EQ(st.S().month.table[15][0], 10);
        EXPECT_TRUE(st.h.Exists("vesk/NAME_032024vesk.TXT"));
        EXPECT_TRUE(st.h.Exists("img/NAME_032024.png"));

        st.Copy("1-3-24.hor");
        st.h.loop.AdvanceTo(EncodeDate(2024, 3, 15) + EncodeTime(11, 0, 30, 0));
        PumpView(view);
        EXPECT_EQ(st.S().month.table[1][0], 5);
        EXPECT_EQ(st.BulletinTable("032024")[1][0], 5);
        // Only the profile reminder of the gate (this folder has no profile).
        for (const auto& m : st.Errors()) EXPECT_EQ(m, "Fill OBSERVER form in first please !");
    }
    SetControlObserver(nullptr);
}
