// The recognition widgets, headless: the wait dialog, the recognition pane's drop and the
// search bar, with the English language module of the build.
#include "platform/commands/CommandIds.h"
#include "platform/resources/ResourceModule.h"
#include "recognition/DocumentLanguages.h"
#include "recognition/ui/DocumentLanguagesDlg.h"
#include "recognition/ui/RecognizeView.h"
#include "recognition/ui/SearchBar.h"
#include "recognition/TextDragState.h"
#include "recognition/ui/WaitDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QListWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Exercises the recognition widgets without a user: tests build a widget, send it events or click
// its buttons, and read back its text, state and signals. The strings come from one English
// resource module, loaded on first use from the folder named by TESSEL_PROGRAM_DIR and shared by
// the tests. Since exec() blocks, the tests that run a dialog start timers beforehand, and these
// act on it from within its event loop. The main function creates the QApplication that the
// widgets need before the first test runs.
const CResourceModule& English() {
    static CResourceModule module;
    if (!module.IsLoaded())
        module.Load(qEnvironmentVariable("TESSEL_PROGRAM_DIR") + QStringLiteral("/resDll/enResDll.rcc"));
    return module;
}

// Plays the source side of a text drag. A test sets active and text, the view asks for them, and
// the count of moves and the cleared flag show what the view called.
class CFakeDrag : public ITextDragState {
public:
    bool active = false;
    QString text;
    int moves = 0;
    bool TextDragActive() const override { return active; }
    QString DraggedText() const override { return text; }
    void MoveDragImage(const QPoint&) override { ++moves; }
    void EndTextDrag() override { active = false; }
};

// Sends the events to the viewport, which is where a scroll area receives its drags. sendEvent
// delivers at once, so the data on the stack outlives all three events. The middle of the view is
// used on purpose away from the start of the text.
void Drop(CRecognizeView& view, const QString& text) {
    QMimeData data;
    data.setData(CRecognizeView::RecognizedTextMimeType(), text.toUtf8());
    const QPoint at(view.viewport()->width() / 2, view.viewport()->height() / 2);
    // As a real drag arrives: enter, move, drop.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &drop);
}

} // namespace

// The list is sorted by shown name, not by code: deu comes second among the codes but its German
// entry is last, at index 3. With no saved setting the default eng is ticked.
TEST(DocumentLanguagesDlg, ListsTheLanguagesByNameTicksSeveralAndGoesBackToTheDefault) {
    ASSERT_TRUE(English().IsLoaded());
    const QStringList installed = {QStringLiteral("chi_sim"), QStringLiteral("deu"), QStringLiteral("eng"),
                                   QStringLiteral("fra")};
    CDocumentLanguageChoice choice(installed, CLanguageNames(English().String(DocumentLanguages::kNamesString)),
                                   QStringLiteral("eng"), QString());
    CDocumentLanguagesDlg dialog(English(), choice, QStringLiteral("/opt/tessel/ocr/tessdata"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Document Languages"));
    QListWidget& list = *dialog.List();
    QStringList names;
    for (int i = 0; i < list.count(); ++i)
        names << list.item(i)->text();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Chinese (Simplified)"), QStringLiteral("English"), QStringLiteral("French"),
                                  QStringLiteral("German")}));
    EXPECT_EQ(list.item(1)->checkState(), Qt::Checked);
    QPushButton* ok = dialog.Buttons()->button(QDialogButtonBox::Ok);
    EXPECT_EQ(ok->text(), English().String(61810));

    // Nothing ticked cannot be confirmed.
    list.item(1)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(ok->isEnabled());
    list.item(3)->setCheckState(Qt::Checked);
    list.item(0)->setCheckState(Qt::Checked);
    EXPECT_TRUE(ok->isEnabled());
    auto* reset = dialog.findChild<QPushButton*>(QStringLiteral("defaultButton"));
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->text(), QStringLiteral("Default"));
    // Default does more than tick English: it also clears the ticks of Chinese and German made
    // above.
    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_EQ(list.item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(list.item(1)->checkState(), Qt::Checked);

    list.item(3)->setCheckState(Qt::Checked);
    list.item(0)->setCheckState(Qt::Checked);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The setting does not follow the order of ticking. German was ticked before Chinese, yet
    // chi_sim stands before deu, and eng leads although Chinese precedes it in the list.
    EXPECT_EQ(choice.Setting(), QStringLiteral("eng+chi_sim+deu"));

    // Without language data the dialog says where it looked.
    CDocumentLanguageChoice none({}, CLanguageNames(), QStringLiteral("eng"), QString());
    CDocumentLanguagesDlg empty(English(), none, QStringLiteral("/opt/tessel/ocr/tessdata"));
    EXPECT_EQ(empty.List()->count(), 0);
    EXPECT_FALSE(empty.Buttons()->button(QDialogButtonBox::Ok)->isEnabled());
    const QList<QLabel*> labels = empty.findChildren<QLabel*>();
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_TRUE(labels.front()->text().contains(QStringLiteral("/opt/tessel/ocr/tessdata")));
}

// The text must grow by dots to at most 40 characters and then start again. No cancel button is
// added, so neither reject() nor close() may end the dialog; that is left to Finish.
TEST(WaitDialog, DotsGrowAndStartAgainProgressShowsAndOnlyTheEndCloses) {
    ASSERT_TRUE(English().IsLoaded());
    CWaitDialog dialog(English(), CWaitDialog::kRecognitionTemplate, CWaitDialog::kRecognitionStatic,
                       CWaitDialog::kRecognitionProgress);
    const QString base = dialog.ShownText();
    ASSERT_FALSE(base.isEmpty());
    EXPECT_NE(base, QStringLiteral("1086"));
    dialog.SetProgress(2, 5);
    EXPECT_EQ(dialog.ProgressText(), QStringLiteral("Picture 2 of 5"));
    int longest = 0;
    bool wrapped = false;
    QTimer watch;
    // Runs every 20 ms within exec(). A text shorter than the longest seen so far means the dots
    // have started again, and only then is the dialog finished.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const int length = int(dialog.ShownText().size());
        if (length < longest)
            wrapped = true;
        // Updated after the comparison, so a drop is measured against earlier texts. After lengths
        // 39 and 40, a length of 30 is below 40 and counts as the restart.
        longest = std::max(longest, length);
        if (wrapped)
            dialog.Finish();
    });
    watch.start(20);
    // A zero timer fires once the event loop of exec() runs, when the dialog is already on screen
    // and its visibility means something.
    QTimer::singleShot(0, &dialog, [&] {
        dialog.reject(); // Escape must not end the wait
        EXPECT_TRUE(dialog.isVisible());
        dialog.close();
        EXPECT_TRUE(dialog.isVisible());
    });
    dialog.exec();
    EXPECT_TRUE(wrapped);
    EXPECT_LE(longest, 40);
    EXPECT_GT(longest, int(base.size()));
}

// A fast worker can be done before exec() is entered. Finish must be remembered, or the dialog
// would wait for an end that has already happened.
TEST(WaitDialog, WorkerEndingBeforeTheDialogShowsClosesItAtOnce) {
    CWaitDialog dialog(English(), CWaitDialog::kRecognitionTemplate, CWaitDialog::kRecognitionStatic);
    dialog.Finish();
    QTimer failsafe;
    bool hung = false;
    failsafe.setSingleShot(true);
    // Turns a hang into a failed check. It uses done(), since reject() does not close this dialog.
    QObject::connect(&failsafe, &QTimer::timeout, [&] {
        hung = true;
        dialog.done(0);
    });
    failsafe.start(5000);
    dialog.exec();
    EXPECT_FALSE(hung);
    EXPECT_FALSE(dialog.isVisible());
}

// Each language is tried with both dialogs in the normal font and with the recognition dialog in a
// larger one. A translation fails if its text reaches 40 characters or if its label is too narrow
// for the text with all dots.
TEST(WaitDialog, EveryLanguageShowsItsWholeTextWithAllItsDots) {
    const QDir folder(qEnvironmentVariable("TESSEL_PROGRAM_DIR") + QStringLiteral("/resDll"));
    const QStringList modules = folder.entryList({QStringLiteral("*.rcc")}, QDir::Files);
    // Guards against an empty or incomplete folder, where the loop would pass without testing
    // much. Adding a language means raising this number.
    ASSERT_EQ(modules.size(), 12);
    const struct {
        int templateId;
        int staticId;
    } dialogs[] = {{CWaitDialog::kRecognitionTemplate, CWaitDialog::kRecognitionStatic},
                   {CWaitDialog::kOperationTemplate, CWaitDialog::kOperationStatic}};
    const QFont normal = QApplication::font();
    QFont large = normal;
    large.setPointSizeF(normal.pointSizeF() * 1.6); // as a desktop set up for poor sight has it
    for (const QString& name : modules) {
        CResourceModule module;
        ASSERT_TRUE(module.Load(folder.filePath(name))) << name.toStdString();
        for (const auto& [d, font] : {std::pair{dialogs[0], normal}, std::pair{dialogs[1], normal},
                                      std::pair{dialogs[0], large}}) {
            // Set before the dialog is built, so that it is created under the font being tested.
            // The font belongs to the whole application, which is why the normal one is restored
            // after the loop.
            QApplication::setFont(font);
            CWaitDialog dialog(module, d.templateId, d.staticId);
            dialog.show();
            // Controls are found by object name, the letter c followed by the control's number.
            auto* label = dialog.findChild<QLabel*>(QStringLiteral("c%1").arg(d.staticId));
            ASSERT_NE(label, nullptr);
            QTRY_VERIFY_WITH_TIMEOUT(label->isVisible(), 5000);
            const QString base = dialog.ShownText();
            // The dots grow the text up to 40 characters; a longer text would never show them.
            EXPECT_LT(base.size(), 40) << name.toStdString() << " " << d.templateId << ": " << base.toStdString();
            // Builds the widest text the dialog can show: a base of 25 characters gets 15 dots.
            // The lower bound of 0 keeps the count from going negative when a base is longer than
            // 40.
            const QString longest = base + QString(std::max<qsizetype>(0, 40 - base.size()), u'.');
            EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(longest))
                << name.toStdString() << " " << d.templateId << " at " << font.pointSizeF()
                << " pt: " << base.toStdString();
            dialog.Finish();
        }
    }
    QApplication::setFont(normal);
}

// Cancelling is a request, not an end. The click emits the signal and disables the button, Escape
// afterwards adds no second signal, and the dialog stays until the worker's end calls Finish.
TEST(WaitDialog, CancelAsksTheWorkerOnceAndTheDialogWaitsForItsEnd) {
    CWaitDialog dialog(English(), CWaitDialog::kRecognitionTemplate, CWaitDialog::kRecognitionStatic,
                       CWaitDialog::kRecognitionProgress);
    dialog.AddCancelButton(English().String(62050));
    QPushButton* cancel = dialog.CancelButton();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    QSignalSpy asked(&dialog, &CWaitDialog::CancelRequested);
    bool stayedOpen = false;
    QTimer::singleShot(0, &dialog, [&] {
        ASSERT_TRUE(cancel->isVisible());
        QTest::mouseClick(cancel, Qt::LeftButton);
        EXPECT_FALSE(cancel->isEnabled());
        QTest::keyClick(&dialog, Qt::Key_Escape); // asked already: nothing more
        // Noted before Finish is called, as the dialog is closed by the time exec() returns.
        stayedOpen = dialog.isVisible();
        dialog.Finish(); // the worker's end
    });
    QTimer failsafe;
    failsafe.setSingleShot(true);
    QObject::connect(&failsafe, &QTimer::timeout, [&] { dialog.done(0); });
    failsafe.start(5000);
    dialog.exec();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(asked.size(), 1);
    // A single-shot timer stops being active once it fires, so an active one proves that exec()
    // returned earlier and for another reason.
    EXPECT_TRUE(failsafe.isActive()) << "closed by the end, not by the failsafe";
}

// Calls reject(), which is what Escape leads to in a QDialog, without ever showing the dialog. The
// button's presence alone decides whether the request is emitted.
TEST(WaitDialog, EscapeCancelsWhereTheButtonWould) {
    CWaitDialog dialog(English(), CWaitDialog::kRecognitionTemplate, CWaitDialog::kRecognitionStatic,
                       CWaitDialog::kRecognitionProgress);
    QSignalSpy asked(&dialog, &CWaitDialog::CancelRequested);
    dialog.reject();
    EXPECT_EQ(asked.size(), 0) << "a dialog without the button cannot be cancelled";
    dialog.AddCancelButton(English().String(62050));
    dialog.reject();
    EXPECT_EQ(asked.size(), 1);
}

TEST(RecognizeView, ElevenAndAHalfPointPlainTextWithoutWrap) {
    CRecognizeView view;
    EXPECT_DOUBLE_EQ(view.font().pointSizeF(), 11.5);
    EXPECT_EQ(view.lineWrapMode(), QPlainTextEdit::NoWrap);
    // Line ends go in as CR LF and come back as a bare LF, so a caller that needs CR LF has to
    // convert the text again.
    view.SetText(QStringLiteral("one\r\ntwo\r\n"));
    EXPECT_EQ(view.Text(), QStringLiteral("one\ntwo\n"));
}

// The caret is put at the end and the drop lands in the middle, yet the text must go to the start.
// The later drop therefore stands first, and each undo removes one whole drop, the latest first.
TEST(RecognizeView, DropsGoToTheStartAndUndoTakesThemBack) {
    CRecognizeView view;
    view.resize(300, 200);
    view.show();
    view.SetText(QStringLiteral("existing"));
    QTextCursor end = view.textCursor();
    end.movePosition(QTextCursor::End);
    view.setTextCursor(end);
    Drop(view, QStringLiteral("A1\r\nA2\r\n"));
    Drop(view, QStringLiteral("B\r\n"));
    EXPECT_EQ(view.Text(), QStringLiteral("B\nA1\nA2\nexisting"));
    view.undo();
    EXPECT_EQ(view.Text(), QStringLiteral("A1\nA2\nexisting"));
    view.undo();
    EXPECT_EQ(view.Text(), QStringLiteral("existing"));
}

// Without an active drag a click must leave the text alone. With one, the view receives just the
// move and the release, as the button went down elsewhere; the release inserts the text at the
// start, not at the mouse, and ends the drag.
TEST(RecognizeView, ReleaseEndsAnActiveTextDragOtherwiseOnlyPlacesTheCaret) {
    CRecognizeView view;
    view.resize(300, 200);
    view.show();
    CFakeDrag drag;
    view.SetTextDragState(&drag);
    view.SetText(QStringLiteral("abc"));
    const QPoint inside(40, 10);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, inside);
    EXPECT_EQ(view.Text(), QStringLiteral("abc"));

    drag.active = true;
    drag.text = QStringLiteral("new\r\n");
    QMouseEvent move(QEvent::MouseMove, QPointF(inside), QPointF(view.viewport()->mapToGlobal(inside)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier); // the button stays down while dragging
    QApplication::sendEvent(view.viewport(), &move);
    EXPECT_EQ(drag.moves, 1);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, inside);
    EXPECT_FALSE(drag.active);
    EXPECT_EQ(view.Text(), QStringLiteral("new\nabc"));
    // The inserted text is a single undo step, like an ordinary drop.
    view.undo();
    EXPECT_EQ(view.Text(), QStringLiteral("abc"));
}

// Return in the edit field raises the search command, and the button c1085 the one that shows all
// pictures again. The typed text is not part of the signal checked here; it is read through
// SearchText.
TEST(SearchBar, ButtonsAndEnterRaiseTheirCommands) {
    CSearchBar bar(English());
    ASSERT_TRUE(bar.IsBuilt());
    QSignalSpy raised(&bar, &CSearchBar::CommandRaised);
    bar.ShowAndFocus();
    auto* edit = bar.findChild<QLineEdit*>(QStringLiteral("c1084"));
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, QStringLiteral("Rechnung"));
    EXPECT_EQ(bar.SearchText(), QStringLiteral("Rechnung"));
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::mouseClick(bar.findChild<QWidget*>(QStringLiteral("c1085")), Qt::LeftButton);
    // Asserted so that the two reads below cannot go past the end of the list. It also rules out a
    // command being raised twice or by mere typing.
    ASSERT_EQ(raised.size(), 2);
    EXPECT_EQ(raised.at(0).at(0).toInt(), CommandId::Search);
    EXPECT_EQ(raised.at(1).at(0).toInt(), CommandId::ShowAllPictures);
}

int main(int argc, char** argv) {
    // Must exist before any widget is created and outlive all tests, so this program has its own
    // main instead of the one that comes with GoogleTest.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
