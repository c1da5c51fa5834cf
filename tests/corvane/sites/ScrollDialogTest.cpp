#include "corvane/sites/ScrollDialog.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using SB = CScrollDialog;

// A dialog with content above and far below its visible area: its lowest row is
// 755 px below the dialog's, 151 positions of 5 px.
struct CScrolledContent
{
    CScrolledContent()
    {
        m_dlg.setFixedSize(400, 300);
        m_top = new QLabel("top", &m_dlg);
        m_top->move(10, 10);
        m_bottom = new QLabel("bottom", &m_dlg);
        m_bottom->setGeometry(10, 1035, 60, 20);
    }

    // How far the content moved down since the start (negative: up).
    int Moved() const
    {
        EXPECT_EQ(m_bottom->y() - 1035, m_top->y() - 10) << "all content moves together";
        return m_top->y() - 10;
    }

    QScrollBar& Bar() const { return *m_dlg.VerticalScrollBar(); }

    CScrollDialog m_dlg;
    QLabel* m_top = nullptr;
    QLabel* m_bottom = nullptr;
};

class ScrollDialogTest : public testing::Test, public CScrolledContent
{
};

// Where the style draws a part of the bar as it stands.
QRect BarPart(const QScrollBar& bar, QStyle::SubControl part)
{
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.pageStep = bar.pageStep();
    option.sliderPosition = option.sliderValue = bar.value();
    return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, part, &bar);
}

TEST_F(ScrollDialogTest, NothingMovesBeforeInitScrollBars)
{
    EXPECT_EQ(m_dlg.m_nScrollBars, 0);
    EXPECT_EQ(m_dlg.m_nLineStep, 5);
    m_dlg.show();
    EXPECT_FALSE(Bar().isVisible());
    for (int code : {SB::SB_LINEDOWN, SB::SB_PAGEDOWN, SB::SB_THUMBTRACK, SB::SB_BOTTOM})
    {
        m_dlg.OnVScroll(code, 40);
        EXPECT_EQ(Moved(), 0) << code;
    }
    EXPECT_EQ(m_dlg.width(), 400);
}

TEST_F(ScrollDialogTest, InitScrollBarsSetsTheRangePageAndPosition)
{
    m_dlg.show();
    m_dlg.InitScrollBars();
    EXPECT_EQ(m_dlg.m_nScrollBars & 1, 1);
    EXPECT_TRUE(Bar().isVisible());
    EXPECT_EQ(Bar().minimum(), 0);
    // The highest position shows the content's lowest row.
    EXPECT_EQ(Bar().maximum(), 151);
    EXPECT_EQ(Bar().pageStep(), 50);
    EXPECT_EQ(Bar().value(), 0);
    // The bar takes its width beside the content, at the right edge.
    EXPECT_EQ(m_dlg.width(), 400 + Bar().width());
    EXPECT_EQ(Bar().geometry(), QRect(400, 0, Bar().width(), 300));

    // It stays at the right edge when the dialog changes its size.
    m_dlg.setFixedSize(500, 200);
    EXPECT_EQ(Bar().geometry(), QRect(500 - Bar().width(), 0, Bar().width(), 200));
}

TEST_F(ScrollDialogTest, ASecondInitScrollBarsWidensOnceAndBringsTheContentBack)
{
    m_dlg.InitScrollBars();
    const int width = m_dlg.width();
    m_dlg.OnVScroll(SB::SB_THUMBTRACK, 20);
    ASSERT_EQ(Moved(), -100);
    m_dlg.InitScrollBars();
    EXPECT_EQ(m_dlg.width(), width);
    EXPECT_EQ(Bar().value(), 0);
    EXPECT_EQ(Moved(), 0);
}

TEST_F(ScrollDialogTest, EachCodeMovesTheContentByItsPixels)
{
    struct Case
    {
        const char* name;
        int start; // position reached by dragging the thumb first
        int code;
        int track;
        int position;
        int moved; // pixels down from the start position
    };
    const Case cases[] = {
        {"line down", 0, SB::SB_LINEDOWN, 0, 1, -5},
        {"line up", 1, SB::SB_LINEUP, 0, 0, 5},
        {"line up at the top", 0, SB::SB_LINEUP, 0, 0, 0},
        {"page down", 0, SB::SB_PAGEDOWN, 0, 5, -25},
        {"page up", 7, SB::SB_PAGEUP, 0, 2, 25},
        {"page up near the top", 3, SB::SB_PAGEUP, 0, 0, 15},
        {"thumb track", 0, SB::SB_THUMBTRACK, 40, 40, -200},
        {"thumb track back", 40, SB::SB_THUMBTRACK, 10, 10, 150},
        {"top", 12, SB::SB_TOP, 0, 0, 60},
        {"bottom", 0, SB::SB_BOTTOM, 0, 151, -755},
        {"line down at the bottom", 151, SB::SB_LINEDOWN, 0, 151, 0},
        {"thumb track beyond the end", 0, SB::SB_THUMBTRACK, 500, 151, -755},
        {"thumb position", 20, SB::SB_THUMBPOSITION, 90, 20, 0},
        {"end of scrolling", 20, SB::SB_ENDSCROLL, 0, 20, 0},
        {"an unknown code", 20, 42, 0, 20, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CScrolledContent fresh;
        fresh.m_dlg.InitScrollBars();
        fresh.m_dlg.OnVScroll(SB::SB_THUMBTRACK, c.start);
        ASSERT_EQ(fresh.Bar().value(), c.start);
        const int before = fresh.Moved();
        ASSERT_EQ(before, -5 * c.start);
        fresh.m_dlg.OnVScroll(c.code, c.track);
        EXPECT_EQ(fresh.Bar().value(), c.position);
        EXPECT_EQ(fresh.Moved() - before, c.moved);
    }
}

TEST_F(ScrollDialogTest, EveryCodeStopsAtTheEndsAndMovesTheContentByWhatItReallyMoved)
{
    struct Case
    {
        int code;
        int delta; // what the code asks for, in positions
    };
    const Case codes[] = {
        {SB::SB_LINEUP, -1},
        {SB::SB_LINEDOWN, 1},
        {SB::SB_PAGEUP, -5},
        {SB::SB_PAGEDOWN, 5},
    };
    // Near both ends, where a step reaches beyond the range, and at the ends.
    const int starts[] = {0, 1, 3, 4, 5, 6, 145, 146, 147, 148, 149, 150, 151};
    for (const Case& c : codes)
    {
        for (const int start : starts)
        {
            SCOPED_TRACE("code " + std::to_string(c.code) + " from " + std::to_string(start));
            CScrolledContent fresh;
            fresh.m_dlg.InitScrollBars();
            fresh.m_dlg.OnVScroll(SB::SB_THUMBTRACK, start);
            const int before = fresh.Moved();
            fresh.m_dlg.OnVScroll(c.code, 0);
            const int expected = std::clamp(start + c.delta, 0, 151);
            EXPECT_EQ(fresh.Bar().value(), expected);
            EXPECT_EQ(fresh.Moved() - before, (start - expected) * 5);
        }
    }
}

TEST_F(ScrollDialogTest, APageClickInTheTroughNearTheBottomReachesTheEnd)
{
    m_dlg.show();
    m_dlg.InitScrollBars();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_dlg));
    m_dlg.OnVScroll(SB::SB_THUMBTRACK, 148);
    const QRect bar = Bar().rect();
    // Between the thumb, close to the bottom, and the lower arrow.
    const QRect thumb = BarPart(Bar(), QStyle::SC_ScrollBarSlider);
    const QRect addLine = BarPart(Bar(), QStyle::SC_ScrollBarAddLine);
    ASSERT_GT(addLine.top() - 1, thumb.bottom()) << "trough below the thumb";
    QTest::mouseClick(&Bar(), Qt::LeftButton, {},
                      QPoint(bar.center().x(), (thumb.bottom() + addLine.top()) / 2));
    EXPECT_EQ(Bar().value(), 151);
    EXPECT_EQ(Moved(), -755);
}

TEST_F(ScrollDialogTest, TheRangeFollowsPanelsAddedAndRemovedAndKeepsTheBarOnTop)
{
    m_dlg.show();
    m_dlg.InitScrollBars();
    m_dlg.OnVScroll(SB::SB_THUMBTRACK, 30);
    std::vector<QLabel*> panels;
    for (int i = 0; i < 30; ++i)
    {
        auto* panel = new QLabel("panel", &m_dlg);
        panel->setGeometry(0, 60 * i, m_dlg.width(), 60);
        panel->show();
        panels.push_back(panel);
    }
    // Added while scrolled by 150 px: the lowest ends 1800 - 150 + 150 px below
    // the top of the content.
    EXPECT_EQ(Bar().minimum(), 0);
    EXPECT_EQ(Bar().maximum(), (1800 + 150 - 300) / 5);
    EXPECT_EQ(Bar().pageStep(), 50);
    EXPECT_EQ(Bar().value(), 30);
    EXPECT_EQ(m_dlg.childAt(Bar().geometry().center()), &Bar());

    // The bottom code now shows the last panel whole.
    m_dlg.OnVScroll(SB::SB_BOTTOM, 0);
    EXPECT_EQ(panels.back()->geometry().bottom(), m_dlg.height() - 1);

    // Panels that go take their part of the range, and a position beyond the
    // new end moves the content back with it.
    for (QLabel* panel : panels)
    {
        delete panel;
    }
    EXPECT_EQ(Bar().maximum(), 151);
    EXPECT_EQ(Bar().value(), 151);
    EXPECT_EQ(Moved(), -755);
    EXPECT_EQ(Bar().y(), 0) << "the bar itself never moves";

    // Panels added while scrolled move with the rest from then on.
    auto* added = new QLabel("added", &m_dlg);
    added->setGeometry(0, 0, 100, 20);
    added->show();
    m_dlg.OnVScroll(SB::SB_TOP, 0);
    EXPECT_EQ(added->y(), 755);
    EXPECT_EQ(Moved(), 0);
}

TEST_F(ScrollDialogTest, TheRangeFollowsTheDialogsHeightAndContentThatFitsNeedsNoBar)
{
    m_dlg.show();
    m_dlg.InitScrollBars();
    m_dlg.OnVScroll(SB::SB_BOTTOM, 0);
    ASSERT_EQ(Bar().value(), 151);
    struct Case
    {
        int height;
        int highest;
    };
    // Taller: less to scroll, and the content comes down with the position.
    for (const Case c : {Case{500, 111}, Case{1055, 0}, Case{1200, 0}, Case{302, 151}})
    {
        SCOPED_TRACE(c.height);
        m_dlg.setFixedHeight(c.height);
        EXPECT_EQ(Bar().maximum(), c.highest);
        EXPECT_EQ(Bar().isEnabled(), c.highest > 0);
        EXPECT_EQ(Moved(), -5 * Bar().value());
    }
    // A hidden control is no content.
    m_dlg.setFixedHeight(300);
    m_bottom->hide();
    EXPECT_EQ(Bar().maximum(), 0);
    EXPECT_EQ(Moved(), 0);
}

TEST_F(ScrollDialogTest, TheMouseAndTheWheelScrollThroughTheSameRules)
{
    m_dlg.show();
    m_dlg.InitScrollBars();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_dlg));
    const QRect bar = Bar().rect();

    // The arrow at the bottom: one line.
    QTest::mouseClick(&Bar(), Qt::LeftButton, {}, QPoint(bar.center().x(), bar.bottom() - 2));
    EXPECT_EQ(Bar().value(), 1);
    EXPECT_EQ(Moved(), -5);

    // The trough below the thumb: a page of five units, not the page size.
    QTest::mouseClick(&Bar(), Qt::LeftButton, {}, QPoint(bar.center().x(), bar.bottom() - 40));
    EXPECT_EQ(Bar().value(), 6);
    EXPECT_EQ(Moved(), -30);

    // Dragging the thumb: the content follows the bar all the way.
    const QRect thumb = BarPart(Bar(), QStyle::SC_ScrollBarSlider);
    QTest::mousePress(&Bar(), Qt::LeftButton, {}, thumb.center());
    QTest::mouseMove(&Bar(), thumb.center() + QPoint(0, 60));
    QTest::mouseRelease(&Bar(), Qt::LeftButton, {}, thumb.center() + QPoint(0, 60));
    EXPECT_GT(Bar().value(), 6);
    EXPECT_EQ(Moved(), -5 * Bar().value());
    m_dlg.OnVScroll(SB::SB_THUMBTRACK, 6);

    // The wheel over the dialog turns the bar (the toolkit hands it on from the
    // controls that do not take it); the content follows the bar.
    const QPoint at(50, 50);
    QWheelEvent wheel(at, m_dlg.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&m_dlg, &wheel);
    EXPECT_GT(Bar().value(), 6);
    EXPECT_EQ(Moved(), -5 * Bar().value());
}

} // namespace
