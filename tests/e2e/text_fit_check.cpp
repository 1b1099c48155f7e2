// Every text whole on every window, as a learner sees it on a real X display: each window is
// shown as the programs show it (maximised where they maximise it), and for every label, button,
// check box and list row the text painted on the screen inside the control's own rectangle is
// compared with the whole text the control lays out when given room. A cut or dropped line, a
// text covered by another control, or a list row cut short fails, naming window, control and text.
// Run by text_fit.sh under Xvfb, bare or under openbox; screenshots go to $TEXT_FIT_SHOTS.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QThread>
#include <QTreeWidget>
#include <QWindow>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "form1_exam_screen.h"
#include "form1_install.h"
#include "form2_menu.h"
#include "form3_loading.h"
#include "form4_score.h"
#include "form5_exam_notice.h"
#include "form6_chapter_practice.h"
#include "form7_ratio_draw.h"
#include "form9_startup.h"
#include "forms/controls.h"
#include "system/files.h"
#include "vq_function.h"
#include "window_test_support.h"
#include "windows.h"

namespace {

using namespace testing_helpers;
using forms::Control;

// Two inks the windows never use; a pixel the text covers differs between them.
const int64_t kInkA = forms::rgb(255, 0, 255);
const int64_t kInkB = forms::rgb(0, 200, 0);
// Antialiased edges may round alike in one ink and not the other; a lost line costs far more.
constexpr double kTolerance = 0.03;

bool underWindowManager() {
    const char* wm = std::getenv("TEXT_FIT_WM");
    return wm && std::string(wm) == "1";
}

/// Processes events until the condition holds; fails the test after a generous deadline.
bool waitFor(const std::function<bool()>& condition, const char* what) {
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > 60000) {
            ADD_FAILURE() << "timed out waiting for " << what;
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

/// A window is ready to be looked at once the X server shows it at its final place: exposed,
/// and, when it is maximised, filling the screen's work area (under a window manager, with its
/// frame); a framed window under a window manager has its frame.
bool settled(QWidget* w, bool maximised, bool framed) {
    if (!w->isVisible() || !w->windowHandle() || !w->windowHandle()->isExposed()) return false;
    const QRect area = w->screen()->availableGeometry();
    if (underWindowManager() && framed && w->frameGeometry() == w->geometry()) return false;
    if (maximised) return (underWindowManager() ? w->frameGeometry().size() : w->size()) == area.size();
    return true;
}

void showSettled(forms::Form& form, bool framed = true) {
    QWidget* w = form.window();
    waitFor([&] { return settled(w, form.windowState() == 2, framed); }, form.name().c_str());
    // Everything painted and flushed to the server before the screen is read.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        w->repaint();
    }
}

QImage grabScreen(const QRect& global) {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen->grabWindow(0, global.x(), global.y(), global.width(), global.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

int differing(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++n;
    return n;
}

std::string controlName(const Control* c) {
    return c->index() < 0 ? c->name() : c->name() + "(" + std::to_string(c->index()) + ")";
}

/// The text as a message shows it: line breaks written out.
std::string shownText(std::string s) {
    for (size_t i = 0; (i = s.find('\r', i)) != std::string::npos;) s.replace(i, 1, "\\r");
    return s;
}

std::string textOf(const Control* c) {
    if (auto* l = dynamic_cast<const forms::Label*>(c)) return l->caption();
    if (auto* b = dynamic_cast<const forms::CheckBox*>(c)) return b->caption();
    if (auto* b = dynamic_cast<const forms::CommandButton*>(c)) return b->caption();
    return {};
}

bool blank(const std::string& s) {
    return s.find_first_not_of(" \r\n") == std::string::npos;
}

/// True when the control and every container above it are shown.
bool shown(const Control* c) {
    for (const Control* k = c; k; k = dynamic_cast<const Control*>(k->parent())) {
        if (!k->visible()) return false;
        if (k->widget() && !k->widget()->isVisibleTo(k->widget()->window())) return false;
    }
    return true;
}

/// The control's rectangle on the screen, and the container widget it lies in.
QRect globalRect(const Control* c) {
    if (QWidget* w = c->widget()) return {w->mapToGlobal(QPoint(0, 0)), w->size()};
    QWidget* host = c->parent()->containerWidget();
    const QRect r = c->pixelRect();
    return {host->mapToGlobal(r.topLeft()), r.size()};
}

/// A control inside a picture box that scrolls (the practice answer sheet) may lie partly out
/// of view by design; only what lies wholly in view is judged.
bool scrolledOutOfView(const Control* c) {
    for (const Control* k = c; k; k = dynamic_cast<const Control*>(k->parent())) {
        auto* box = dynamic_cast<const forms::PictureBox*>(k->parent());
        if (!box) continue;
        const QRect outer = globalRect(box);
        if (!outer.contains(globalRect(k))) return true;
    }
    return false;
}

void paintNow(Control* c) {
    if (QWidget* w = c->widget())
        w->repaint();
    else
        c->parent()->containerWidget()->repaint(c->pixelRect());
}

/// Pixels the text covers on the screen, inside the control's own rectangle.
int inkOnScreen(Control* c) {
    const int64_t original = c->foreColor();
    c->setForeColor(kInkA);
    paintNow(c);
    const QImage a = grabScreen(globalRect(c));
    c->setForeColor(kInkB);
    paintNow(c);
    const QImage b = grabScreen(globalRect(c));
    c->setForeColor(original);
    paintNow(c);
    return differing(a, b);
}

/// Pixels the whole text covers when the control has room to show it: the control alone,
/// grown where its text could run on (downwards by three times its height and four ems, and
/// sideways as it is aligned unless it wraps), so that its lines lie as they do in its own
/// rectangle.
int inkWithRoom(Control* c) {
    const double l = c->left(), t = c->top(), w = c->width(), h = c->height();
    // Whole pixels, and even ones where the text is centred, so that the text lands on the same
    // pixel grid as in the control's own rectangle.
    const double px = forms::twipsPerPixel();
    const int em = std::max(1, QFontInfo(c->font()).pixelSize());
    const int roomX = c->pixelRect().width() + 4 * em, roomY = 2 * (c->pixelRect().height() + 2 * em);
    double left = l, width = w, top = t, height = h + roomY * px;
    auto* label = dynamic_cast<forms::Label*>(c);
    const bool wraps = label && label->wordWrap();
    const forms::Align align = label ? label->alignment : forms::Align::Center;
    if (!wraps) {
        if (align == forms::Align::Left) width += roomX * px;
        if (align == forms::Align::Right) left -= roomX * px, width += roomX * px;
        if (align == forms::Align::Center) left -= roomX * px, width += 2 * roomX * px;
    }
    if (!label) top -= roomY / 2 * px;  // check boxes and buttons centre their text vertically
    c->move(left, top, width, height);
    auto render = [&](int64_t ink) {
        c->setForeColor(ink);
        if (QWidget* widget = c->widget()) return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QImage image(c->pixelRect().size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        c->paintWindowless(p);
        return image;
    };
    const int64_t original = c->foreColor();
    const QImage a = render(kInkA), b = render(kInkB);
    c->setForeColor(original);
    c->move(l, t, w, h);
    return differing(a, b);
}

/// Rows of a list view: each row's text in its first column, as painted, against the text
/// drawn with room in the list's font; and no horizontal scroll bar when every row fits.
void checkListRows(forms::ListView* list, const std::string& where, std::vector<std::string>& faults) {
    auto* tree = static_cast<QTreeWidget*>(list->widget());
    if (!tree || !tree->isVisible()) return;
    QWidget* view = tree->viewport();
    const QRect viewRect(view->mapToGlobal(QPoint(0, 0)), view->size());
    bool allFit = true;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        const QRect cell = tree->visualItemRect(item);
        const QRect global(view->mapToGlobal(cell.topLeft()), cell.size());
        if (!viewRect.contains(QRect(global.topLeft(), QSize(1, global.height())))) continue;  // scrolled away
        auto shot = [&](QColor ink) {
            item->setForeground(0, ink);
            view->repaint();
            return grabScreen(global.intersected(viewRect));
        };
        const int painted = differing(shot(forms::colorFromNumber(kInkA)), shot(forms::colorFromNumber(kInkB)));
        item->setData(0, Qt::ForegroundRole, QVariant());
        view->repaint();
        const QString text = item->text(0);
        QFontMetrics fm(tree->font());
        auto draw = [&](QColor ink) {
            QImage image(fm.horizontalAdvance(text) + 8, fm.height() + 4, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter p(&image);
            p.setFont(tree->font());
            p.setPen(ink);
            p.drawText(4, 2 + fm.ascent(), text);
            return image;
        };
        const int whole = differing(draw(forms::colorFromNumber(kInkA)), draw(forms::colorFromNumber(kInkB)));
        if (painted < whole * (1 - kTolerance)) {
            allFit = false;
            std::ostringstream s;
            s << where << " " << controlName(list) << " row " << i << " \"" << text.toStdString() << "\": " << painted
              << " of " << whole << " text pixels shown";
            faults.push_back(s.str());
        }
    }
    if (allFit && tree->horizontalScrollBar()->isVisible())
        faults.push_back(where + " " + controlName(list) + ": a horizontal scroll bar shows although every row fits");
}

bool inside(const Control* c, const Control* within) {
    for (const Control* k = c; k; k = dynamic_cast<const Control*>(k->parent()))
        if (k == within) return true;
    return false;
}

/// Every fault of one shown window: its controls' texts not shown whole. With `within`, only
/// the controls of that container count (a panel that lies over the rest of the window).
std::vector<std::string> cutTexts(forms::Form& form, const std::string& where, const Control* within) {
    std::vector<std::string> faults;
    for (Control* c : form.controls()) {
        if ((within && !inside(c, within)) || !shown(c) || c->pixelRect().isEmpty() || scrolledOutOfView(c)) continue;
        if (auto* list = dynamic_cast<forms::ListView*>(c)) {
            checkListRows(list, where, faults);
            continue;
        }
        const std::string text = textOf(c);
        if (blank(text)) continue;
        const int painted = inkOnScreen(c);
        const int whole = inkWithRoom(c);
        form.window()->repaint();
        if (painted < whole * (1 - kTolerance)) {
            std::ostringstream s;
            s << where << " " << controlName(c) << " \"" << shownText(text) << "\": " << painted << " of " << whole
              << " text pixels shown in its " << c->pixelRect().width() << "x" << c->pixelRect().height()
              << " rectangle";
            faults.push_back(s.str());
        }
    }
    return faults;
}

/// A screenshot of the whole screen for a person to look at.
void screenshot(const std::string& name) {
    const char* folder = std::getenv("TEXT_FIT_SHOTS");
    if (!folder) return;
    QDir().mkpath(QString::fromUtf8(folder));
    QScreen* screen = QGuiApplication::primaryScreen();
    screen->grabWindow(0).save(QString::fromUtf8(folder) + QStringLiteral("/") + QString::fromStdString(name) +
                               QStringLiteral(".png"));
}

void expectWhole(forms::Form& form, const std::string& where, bool framed = true, const Control* within = nullptr) {
    showSettled(form, framed);
    screenshot(where);
    const auto faults = cutTexts(form, where, within);
    for (const auto& f : faults) ADD_FAILURE() << "text cut: " << f;
}

// The program's supplied files (settings, texts, pictures) in the test's program folder, and the
// build's question bank through the real component.
class TextFit : public ::testing::Test {
protected:
    WindowTestScope scope;
    void SetUp() override {
        for (const char* f : {"VQini.ini", "start_back.pam", "start_mark.pam", "notice_banner.png", "比率抽题说明.txt",
                              "章节练习说明.txt"})
            std::filesystem::copy_file(binFile(f), scope.folder.file(f));
        scope.registerComponents("qbankdb.dll");
    }
    /// Shows the notice for the mode, presses OK and waits for the exam screen's first question.
    void openExamScreen(const std::string& mode, std::function<void(app::Form1&)> onScreen) {
        chooseFromMenu(0, mode);
        auto notice = app::form5();
        notice->Show(0);
        showSettled(*notice);
        whenTrue(
            [] {
                auto s = app::loadedForm1();
                return s && s->isVisible() && vq::QuestionCount > 0;
            },
            [onScreen] {
                auto s = app::loadedForm1();
                onScreen(*s);
                s->Unload();
            });
        QTest::mouseClick(notice->Command1->widget(), Qt::LeftButton);
        pump();
    }
};

// The start-up window stays only until it is activated; here it stays to be looked at.
class StillStartup : public app::Form9 {
    void Form_Activate() override {}
};
class StillLoading : public app::Form3 {
    void Form_Activate() override {}
};
class StillInstaller : public installer::Form1 {
    void Form_Activate() override {}
};

TEST_F(TextFit, StartupWindow) {
    StillStartup window;
    window.Show(0);
    expectWhole(window, "01_startup", false);
    window.Unload();
}

TEST_F(TextFit, MenuAtBothLevels) {
    auto menu = app::form2();
    menu->Show(0);
    expectWhole(*menu, "02_menu_classes");
    menu->EntryClick(1);
    pump();
    expectWhole(*menu, "02_menu_modes");
    app::resetWindows();
}

TEST_F(TextFit, ExamNotice) {
    chooseFromMenu(1, "模拟考试");
    auto notice = app::form5();
    notice->Show(0);
    expectWhole(*notice, "03_notice");
    notice->Unload();
}

TEST_F(TextFit, ChapterPractice) {
    chooseFromMenu(0, "章节练习");
    auto chapters = app::form6();
    chapters->Show(0);
    expectWhole(*chapters, "04_chapters");
    chapters->Unload();
}

TEST_F(TextFit, RatioDrawForEveryRowCount) {
    for (int16_t cls : {0, 1, 2}) {
        chooseFromMenu(cls, "比率抽题");
        auto ratio = app::form7();
        ratio->Show(0);
        expectWhole(*ratio, "05_ratio_class" + std::to_string(cls));
        ratio->Text1[0]->setText("21");  // the longest status line: one too many
        expectWhole(*ratio, "05_ratio_class" + std::to_string(cls) + "_over");
        ratio->Unload();
    }
}

TEST_F(TextFit, LoadingWindow) {
    StillLoading window;
    window.Show(0);
    expectWhole(window, "06_loading", false);
    window.Unload();
}

TEST_F(TextFit, ExamScreenExamLayoutAndScoreDialog) {
    bool seen = false;
    openExamScreen("模拟考试", [&](app::Form1& screen) {
        expectWhole(screen, "07_exam");
        QTest::keyClick(screen.window(), Qt::Key_8);  // first press: the confirmation shows
        pump();
        // The confirmation lies over the question; its own texts are what the learner reads now.
        expectWhole(screen, "07_exam_confirm", true, screen.Picture7);
        whenTrue(
            [] {
                auto d = app::form4();
                return d->isVisible();
            },
            [&seen] {
                auto d = app::form4();
                expectWhole(*d, "08_score");
                seen = true;
                d->Unload();
            });
        QTest::keyClick(screen.window(), Qt::Key_8);
        pump();
    });
    EXPECT_TRUE(seen);
    app::resetWindows();
}

TEST_F(TextFit, ExamScreenPracticeLayout) {
    bool seen = false;
    openExamScreen("随机练习", [&](app::Form1& screen) {
        expectWhole(screen, "09_practice");
        seen = true;
    });
    EXPECT_TRUE(seen);
    app::resetWindows();
}

TEST_F(TextFit, Installer) {
    // The installer's logo comes from the disc beside it.
    std::filesystem::create_directory(scope.folder.file("VQtrel_2010_4"));
    std::filesystem::copy_file(binFile("ico.ico"), scope.folder.file("VQtrel_2010_4/ico.ico"));
    EnvScope programFiles("programfiles", "/home/learner/Program Files");
    EnvScope systemRoot("SystemRoot", "/home/learner/windows");
    StillInstaller window;
    window.Show(0);
    expectWhole(window, "10_installer");
    window.Label2->setCaption("正在复制文件到>>/home/learner/Program Files/VQtrel/比率抽题说明.txt");
    expectWhole(window, "10_installer_copying");
    window.Unload();
}

}  // namespace
