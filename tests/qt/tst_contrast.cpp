// The contrast measure, and the contrast of every text and picture of the Open dialog and
// the message boxes under the skin.
#include "Application.h"
#include "ImageTestSupport.h"
#include "StyleManager.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// The minimum ratio that every text check in this suite passes to verifyContrast; the checks on
// pictures below ask for 3 instead.
const double ReadableText = 4.5;

// Records the figure and fails below the minimum, or where nothing stands out at all.
void verifyContrast(const TextSample &sample, double minimum)
{
    // The measurement is taken once and turned into a single figure string, which serves both the
    // log line and both failure messages. A failing row therefore shows the very colours, ratio
    // and ink count it was judged on.
    const TextContrast measured = measureText(sample);
    const QString figure = QStringLiteral("%1 on %2, %3:1, %4 ink pixels")
                               .arg(measured.text.name(), measured.ground.name())
                               .arg(measured.ratio, 0, 'f', 2)
                               .arg(measured.inkPixels);
    qInfo("%s: %s", QTest::currentDataTag(), qPrintable(figure));
    // Fewer than 10 ink pixels means the sampled area shows almost no text. The row then fails as
    // "nothing drawn" instead of being judged on a ratio taken from a few stray pixels.
    QVERIFY2(measured.inkPixels >= 10, qPrintable(QStringLiteral("nothing drawn: ") + figure));
    QVERIFY2(measured.ratio >= minimum, qPrintable(figure));
}

// A window of our own takes the focus, so that the dialog draws itself as inactive.
std::unique_ptr<QWidget> activateOtherWindow()
{
    // The caller must keep the returned window alive for as long as the dialog should draw as
    // inactive. A null result means the window never became active, and every caller verifies it.
    auto other = std::make_unique<QWidget>();
    other->resize(100, 100);
    other->show();
    other->activateWindow();
    if (!QTest::qWaitForWindowActive(other.get()))
        return nullptr;
    return other;
}

} // namespace

class TestContrast : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void contrastMeasure_data();
    void contrastMeasure();
    void dialogBoxesAreReadable_data();
    void dialogBoxesAreReadable();
    void dialogViewsAreReadable_data();
    void dialogViewsAreReadable();
    void dialogFieldsAreReadable_data();
    void dialogFieldsAreReadable();
    void dialogButtonsAreReadable_data();
    void dialogButtonsAreReadable();
    void dialogMenuIsReadable_data();
    void dialogMenuIsReadable();
    void dialogMenuShowsItsCheckBox_data();
    void dialogMenuShowsItsCheckBox();
    void dialogToolButtonsStandOut_data();
    void dialogToolButtonsStandOut();
    void messageBoxIsReadable_data();
    void messageBoxIsReadable();

private:
    // A fresh dialog is built for each row, so nothing one row sets (a disabled box, a selection,
    // the view mode) reaches the next. It returns null when the dialog is not active or its folder
    // is not loaded in time.
    std::unique_ptr<QFileDialog> showSkinnedDialog();

    // Holds the two text files and the subfolder made in initTestCase. The dialog's views list
    // exactly these three entries, and showSkinnedDialog waits for that count.
    QTemporaryDir dialogFolder;
};

void TestContrast::initTestCase()
{
    // Every test below depends on the skin being applied. A failure here fails initTestCase, and
    // QTest then runs none of the other tests.
    QVERIFY2(TStyleManager::TrySetStyle(SkinName, false), "the skin is missing from the resources");

    QVERIFY(dialogFolder.isValid());
    // Only krotki.txt begins with "k", which the suggestion rows type. Together with the
    // subfolder, the views get the three rows that the tests count on.
    for (const char *name : {"krotki.txt", "liczby.txt"}) {
        QFile file(dialogFolder.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("Ala ma kota.\n") > 0);
    }
    QVERIFY(QDir(dialogFolder.path()).mkdir(QStringLiteral("teksty")));
}

// The Open dialog as the window sets it up, on a folder of two texts and a subfolder.
std::unique_ptr<QFileDialog> TestContrast::showSkinnedDialog()
{
    auto dialog = std::make_unique<QFileDialog>();
    // The dialog must be Qt's own rather than the platform's, because the tests look up its
    // children by name (treeView, lookInCombo, fileNameEdit and others).
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters({QStringLiteral("Pliki textowe (*.txt)"), QStringLiteral("Wszystkie pliki (*.*)")});
    dialog->setDirectory(dialogFolder.path());
    dialog->setViewMode(QFileDialog::Detail);
    dialog->show();
    // This returns null instead of failing, since QVERIFY can only return from a void function;
    // each caller checks the pointer with QVERIFY.
    if (!QTest::qWaitForWindowActive(dialog.get()))
        return nullptr;
    // The dialog reads the folder in the background.
    auto view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    // The model fills asynchronously, so the row count reaches 3 only once the folder has been
    // read. If that never happens within qWaitFor's timeout, the dialog is discarded and null is
    // returned.
    if (!view || !QTest::qWaitFor([view] { return view->model()->rowCount(view->rootIndex()) == 3; }))
        return nullptr;
    return dialog;
}

void TestContrast::contrastMeasure_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    // These are reference pairs: black on white is the largest ratio (21) and a colour on itself
    // the smallest (1). #767676 on white lands just above ReadableText at 4.54, which pins the
    // measure near the threshold the other tests use.
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("same colour") << Navy << Navy << 1.0;
    QTest::newRow("#767676 on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
    QTest::newRow("navy on white") << Navy << QColor(Qt::white) << 16.0;
}

void TestContrast::contrastMeasure()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    // The 0.01 tolerance absorbs the rounding of expected figures such as 4.54 and 16.0. The
    // failure message prints the measured value.
    QVERIFY2(std::abs(contrast(a, b) - ratio) < 0.01, qPrintable(QString::number(contrast(a, b))));
}

void TestContrast::dialogBoxesAreReadable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("state");
    // Each of the two combo boxes gets four states, eight rows in all. The heading row below is
    // added for Look in only.
    for (const auto &[box, name] : {std::pair("Look in", "lookInCombo"), std::pair("Files of type", "fileTypeCombo")}) {
        for (const char *state : {"normal", "disabled", "list", "highlighted in the list"})
            QTest::addRow("%s box, %s", box, state) << QString::fromLatin1(name) << QString::fromLatin1(state);
    }
    // "Recent Places": an entry that cannot be chosen.
    QTest::newRow("Look in box, heading in the list") << QStringLiteral("lookInCombo") << QStringLiteral("heading");
}

void TestContrast::dialogBoxesAreReadable()
{
    QFETCH(QString, name);
    QFETCH(QString, state);
    const auto dialog = showSkinnedDialog();
    QVERIFY(dialog);
    auto box = dialog->findChild<QComboBox *>(name);
    QVERIFY(box);

    // The normal and disabled states sample the closed box itself; every other state opens the
    // popup list and samples one of its entries.
    if (state == QLatin1String("normal") || state == QLatin1String("disabled")) {
        box->setEnabled(state == QLatin1String("normal"));
        verifyContrast(comboSample(box), ReadableText);
        return;
    }
    // The heading comes with the folders of the dialog's history; none is kept between runs.
    if (state == QLatin1String("heading"))
        dialog->setHistory({dialogFolder.filePath(QStringLiteral("teksty"))});
    box->showPopup();
    QAbstractItemView *list = box->view();
    QVERIFY(QTest::qWaitForWindowExposed(list->window()));
    // The list highlights the box's current entry.
    const int current = box->currentIndex();
    // "list" samples an entry that is not highlighted: row 1 when the current index is 0, and row
    // 0 otherwise. The highlighted state samples the current row itself. For example, with current
    // index 2, "list" samples row 0 and the highlighted state samples row 2.
    int row = state == QLatin1String("list") ? (current == 0 ? 1 : 0) : current;
    if (state == QLatin1String("heading")) {
        row = -1;
        // This scans for the first entry whose flags lack ItemIsEnabled. If none exists, row stays
        // -1, the index below is invalid, and the check on it fails.
        for (int entry = 0; entry < box->count() && row < 0; ++entry) {
            if (!(box->model()->flags(box->model()->index(entry, box->modelColumn())) & Qt::ItemIsEnabled))
                row = entry;
        }
    }
    // rootModelIndex and modelColumn address the entry the same way the popup view shows it, so
    // itemsSample finds its drawn rectangle.
    const QModelIndex entry = box->model()->index(row, box->modelColumn(), box->rootModelIndex());
    QVERIFY(entry.isValid());
    const TextSample sample = itemsSample(list, {entry});
    // The sample is already taken while the list is shown. Closing the popup before judging it
    // leaves no popup open for the next row, whatever the verdict.
    box->hidePopup();
    verifyContrast(sample, ReadableText);
}

void TestContrast::dialogViewsAreReadable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("state");
    // Three views with three states each make nine rows. The two header rows below apply to the
    // detail view only.
    for (const auto &[view, name] :
         {std::pair("file list", "treeView"), std::pair("file icons", "listView"), std::pair("places", "sidebar")}) {
        for (const char *state : {"item", "selected item", "selected item, window inactive"})
            QTest::addRow("%s, %s", view, state) << QString::fromLatin1(name) << QString::fromLatin1(state);
    }
    QTest::newRow("file list header") << QStringLiteral("treeView") << QStringLiteral("header");
    QTest::newRow("file list header, window inactive")
        << QStringLiteral("treeView") << QStringLiteral("header, window inactive");
}

void TestContrast::dialogViewsAreReadable()
{
    QFETCH(QString, name);
    QFETCH(QString, state);
    const auto dialog = showSkinnedDialog();
    QVERIFY(dialog);
    auto view = dialog->findChild<QAbstractItemView *>(name);
    QVERIFY(view);
    // The icon view is only drawn in List mode; without the switch, its items would have no
    // visible rectangles to sample.
    if (name == QLatin1String("listView"))
        dialog->setViewMode(QFileDialog::List);

    std::unique_ptr<QWidget> other;
    // `other` keeps the focus-taking window alive until this function returns, so the dialog stays
    // inactive while it is sampled.
    if (state.endsWith(QLatin1String("window inactive"))) {
        other = activateOtherWindow();
        QVERIFY(other);
    }
    if (state.startsWith(QLatin1String("header"))) {
        auto tree = qobject_cast<QTreeView *>(view);
        QVERIFY(tree);
        verifyContrast(headerSample(tree->header()), ReadableText);
        return;
    }

    // The last entry is a file, which has text in every column.
    const QModelIndex root = view->rootIndex();
    // last >= 1 requires at least two rows, so the last row is never the only one and can differ
    // from row 0 used below.
    const int last = view->model()->rowCount(root) - 1;
    QVERIFY(last >= 1);
    QModelIndexList row;
    for (int column = 0; column < view->model()->columnCount(root); ++column) {
        const QModelIndex index = view->model()->index(last, column, root);
        // Columns that are hidden or scrolled out of view have empty rectangles and are skipped,
        // so only cells actually drawn are sampled.
        if (!view->visualRect(index).isEmpty())
            row.append(index);
    }
    QVERIFY(!row.isEmpty());
    if (state.startsWith(QLatin1String("selected"))) {
        // ClearAndSelect with Rows highlights the whole last row, so every sampled cell is drawn
        // on the selection colour.
        view->selectionModel()->setCurrentIndex(row.constFirst(),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        // The unselected states move the current index to row 0 without selecting it (NoUpdate).
        // The sampled last row then has neither highlight nor focus frame.
        view->selectionModel()->clearSelection();
        view->selectionModel()->setCurrentIndex(view->model()->index(0, 0, root), QItemSelectionModel::NoUpdate);
    }
    verifyContrast(itemsSample(view, row), ReadableText);
}

void TestContrast::dialogFieldsAreReadable_data()
{
    QTest::addColumn<QString>("state");
    for (const char *state : {"typed", "selected", "disabled", "suggestion", "highlighted suggestion"})
        QTest::addRow("file name, %s", state) << QString::fromLatin1(state);
    QTest::newRow("labels") << QStringLiteral("labels");
}

void TestContrast::dialogFieldsAreReadable()
{
    QFETCH(QString, state);
    const auto dialog = showSkinnedDialog();
    QVERIFY(dialog);
    auto edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);

    if (state == QLatin1String("labels")) {
        QList<QRect> areas;
        for (const char *name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
            auto label = dialog->findChild<QLabel *>(QString::fromLatin1(name));
            QVERIFY(label);
            // The label rectangles are mapped into the dialog's coordinates, because sampleOf is
            // called on the dialog itself.
            areas.append(QRect(label->mapTo(dialog.get(), QPoint(0, 0)), label->size()));
        }
        verifyContrast(sampleOf(dialog.get(), areas), ReadableText);
        return;
    }
    edit->setFocus();
    if (state.contains(QLatin1String("suggestion"))) {
        // The dialog offers the names that begin with what is typed.
        QTest::keyClicks(edit, QStringLiteral("k"));
        QAbstractItemView *popup = edit->completer() ? edit->completer()->popup() : nullptr;
        QVERIFY(popup);
        // The popup appears only after the completer's model has matched the typed text, so this
        // polls instead of checking once.
        QTRY_VERIFY(popup->isVisible() && popup->model()->rowCount() >= 1);
        const QModelIndex first = popup->model()->index(0, 0);
        if (state.startsWith(QLatin1String("highlighted")))
            popup->setCurrentIndex(first);
        verifyContrast(itemsSample(popup, {first}), ReadableText);
        return;
    }
    // The text alone: a selection's ground is its highlight, not the field around it.
    edit->setText(QStringLiteral("krotki.txt"));
    edit->setCursorPosition(0);
    // The cursor rectangles at the start and end of the text bound the glyphs. Each side is inset
    // 2 pixels from the cursor centre and 1 pixel from top and bottom, to keep the cursor line and
    // the field border out of the area. For example, cursor centres at x 5 and 60 give an area
    // from x 7 to 58.
    const QRect start = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    edit->end(false);
    const QRect text(
        QPoint(start.center().x() + 2, start.top() + 1),
        QPoint(edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x() - 2, start.bottom() - 1));
    if (state == QLatin1String("selected"))
        edit->selectAll();
    // The text and its area stay as measured, so the disabled row samples the same glyphs in
    // disabled colours.
    edit->setEnabled(state != QLatin1String("disabled"));
    verifyContrast(sampleOf(edit, {text}), ReadableText);
}

void TestContrast::dialogButtonsAreReadable_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("state");
    // Hovering lightens a button's ground; pressing darkens it.
    for (const char *state : {"normal", "disabled", "pressed"})
        QTest::addRow("Open, %s", state) << int(QDialogButtonBox::Open) << QString::fromLatin1(state);
    // Cancel gets no disabled row; only Open's enabled state depends on the field above.
    for (const char *state : {"normal", "pressed"})
        QTest::addRow("Cancel, %s", state) << int(QDialogButtonBox::Cancel) << QString::fromLatin1(state);
}

void TestContrast::dialogButtonsAreReadable()
{
    QFETCH(int, button);
    QFETCH(QString, state);
    const auto dialog = showSkinnedDialog();
    QVERIFY(dialog);
    auto buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    QVERIFY(buttons);
    QPushButton *pushButton = buttons->button(QDialogButtonBox::StandardButton(button));
    QVERIFY(pushButton);
    auto edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);

    // Open waits for a file name.
    edit->setText(state == QLatin1String("disabled") ? QString() : QStringLiteral("krotki.txt"));
    // This confirms that the dialog itself enabled or disabled Open from the field's text, so the
    // disabled row samples the state the dialog produces.
    QCOMPARE(pushButton->isEnabled(), state != QLatin1String("disabled"));
    // setDown draws the pressed look without a click, so the dialog is neither accepted nor
    // closed.
    pushButton->setDown(state == QLatin1String("pressed"));
    verifyContrast(buttonSample(pushButton), ReadableText);
}

void TestContrast::dialogMenuIsReadable_data()
{
    QTest::addColumn<QString>("state");
    for (const char *state : {"item", "disabled item", "highlighted item", "highlighted disabled item"})
        QTest::newRow(state) << QString::fromLatin1(state);
}

void TestContrast::dialogMenuIsReadable()
{
    QFETCH(QString, state);
    const auto dialog = showSkinnedDialog();
    QVERIFY(dialog);
    auto view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    QVERIFY(view);

    // Row 2 is the last of the three entries that showSkinnedDialog waited for.
    const QModelIndex file = view->model()->index(2, 0, view->rootIndex());
    QVERIFY(file.isValid());

    TextSample sample;
    bool shown = false;
    // The lambda is queued before the menu is requested and runs from the event loop while the
    // menu is open. If no popup is active at that moment, it does nothing, shown stays false and
    // the check below fails.
    QTimer::singleShot(0, dialog.get(), [&] {
        auto menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        shown = true;
        // The dialog disables Rename, the first item, in a folder we may not write to; here
        // the test disables it.
        const QList<QAction *> items = menu->actions();
        // Disabled rows use the first item and the others use the last. value returns null for an
        // empty menu, which skips the sampling and leaves the areas empty.
        QAction *item = items.value(state.contains(QLatin1String("disabled")) ? 0 : items.size() - 1);
        if (item && QTest::qWaitForWindowExposed(menu)) {
            item->setEnabled(!state.contains(QLatin1String("disabled")));
            if (state.startsWith(QLatin1String("highlighted")))
                menu->setActiveAction(item);
            sample = menuItemSample(menu, item);
        }
        // The menu is closed whether or not it was sampled; the QTRY_VERIFY below waits until no
        // popup remains.
        menu->close();
    });
    // Emitting the signal runs the dialog's context-menu handler as a right click at the centre of
    // the file's cell would.
    emit view->customContextMenuRequested(view->visualRect(file).center());
    QTRY_VERIFY(shown);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    // Empty areas mean the item was missing or the menu was never exposed.
    QVERIFY2(!sample.areas.isEmpty(), "the menu has no such item");
    verifyContrast(sample, ReadableText);
}

void TestContrast::dialogMenuShowsItsCheckBox_data()
{
    QTest::addColumn<bool>("ticked");
    QTest::newRow("unticked") << false;
    QTest::newRow("ticked") << true;
}

// Show hidden files is ticked or not: its box is a picture, which needs 3:1 on the menu.
void TestContrast::dialogMenuShowsItsCheckBox()
{
    QFETCH(bool, ticked);
    const auto dialog = showSkinnedDialog();
    QVERIFY(dialog);
    auto view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    QVERIFY(view);

    // This stays 0, and fails the check below, unless the menu is found and measured.
    double reached = 0;
    bool found = false;
    QTimer::singleShot(0, dialog.get(), [&] {
        auto menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        const QList<QAction *> items = menu->actions();
        const auto item
            = std::find_if(items.begin(), items.end(), [](QAction *action) { return action->isCheckable(); });
        found = item != items.end() && QTest::qWaitForWindowExposed(menu);
        if (found) {
            const QRect geometry = menu->actionGeometry(*item);
            // A 22-pixel-wide strip at the item's left, inset 2 pixels from its left edge and 1
            // pixel from top and bottom, holds the check box.
            const QRect column(geometry.left() + 2, geometry.top() + 1, 22, geometry.height() - 2);
            (*item)->setChecked(false);
            const QImage empty = menu->grab().toImage();
            if (!ticked) {
                // The box against the menu's ground at its left edge.
                reached = pictureContrast(empty, column, geometry.left() + 1);
            } else {
                // The tick against the empty box under it.
                (*item)->setChecked(true);
                const QImage tick = menu->grab().toImage();
                QList<double> ratios;
                for (int y = column.top(); y <= column.bottom(); ++y) {
                    for (int x = column.left(); x <= column.right(); ++x)
                        ratios.append(contrast(QColor::fromRgb(tick.pixel(x, y)), QColor::fromRgb(empty.pixel(x, y))));
                }
                std::sort(ratios.begin(), ratios.end(), std::greater<>());
                // Ratios are sorted highest first and the tenth is taken, so ten pixels must reach
                // the level and a few stray pixels cannot pass alone. With fewer than ten pixels,
                // value gives 1, which fails.
                reached = ratios.value(9, 1);
            }
        }
        menu->close();
    });
    // The point lies near the bottom of the viewport, in the view's empty space below the three
    // rows.
    emit view->customContextMenuRequested(QPoint(view->viewport()->width() / 2, view->viewport()->height() - 5));
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QVERIFY2(found, "no menu with a check box");
    qInfo("%s: %.2f:1", QTest::currentDataTag(), reached);
    QVERIFY2(reached >= 3, qPrintable(QString::number(reached)));
}

void TestContrast::dialogToolButtonsStandOut_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("enabled");
    for (const char *name :
         {"backButton", "forwardButton", "toParentButton", "newFolderButton", "listModeButton", "detailModeButton"}) {
        // Each of the six buttons is checked enabled and disabled, twelve rows in all.
        QTest::addRow("%s", name) << QString::fromLatin1(name) << true;
        QTest::addRow("%s, disabled", name) << QString::fromLatin1(name) << false;
    }
}

// The dialog's tool buttons show pictures, not text: a picture needs 3:1 against its ground.
void TestContrast::dialogToolButtonsStandOut()
{
    QFETCH(QString, name);
    QFETCH(bool, enabled);
    const auto dialog = showSkinnedDialog();
    QVERIFY(dialog);
    auto button = dialog->findChild<QToolButton *>(name);
    QVERIFY(button);
    button->setEnabled(enabled);

    // The icon rectangle is centred on the button and then moved into the dialog's coordinates,
    // matching the dialog grab it is measured in.
    QRect picture(QPoint(0, 0), button->iconSize());
    picture.moveCenter(button->rect().center());
    picture.translate(button->mapTo(dialog.get(), QPoint(0, 0)));
    // The button's ground just inside its border.
    const double reached
        = pictureContrast(dialog->grab().toImage(), picture, button->mapTo(dialog.get(), QPoint(3, 0)).x());
    qInfo("%s: %.2f:1 in 20 pixels", QTest::currentDataTag(), reached);
    QVERIFY2(reached >= 3, qPrintable(QString::number(reached)));
}

void TestContrast::messageBoxIsReadable_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("part");
    // Two boxes with three parts each make six rows.
    for (const char *box : {"error report", "style not found"}) {
        for (const char *part : {"text", "button", "pressed button"})
            QTest::addRow("%s, %s", box, part) << QString::fromLatin1(box) << QString::fromLatin1(part);
    }
}

void TestContrast::messageBoxIsReadable()
{
    QFETCH(QString, box);
    QFETCH(QString, part);
    TextSample sample;
    bool shown = false;
    // The calls below are expected to show a modal box and not return until it closes. The queued
    // lambda finds the box, samples it and ends it with done(0), which lets the call return.
    QTimer::singleShot(0, qApp, [&] {
        auto messageBox = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!messageBox)
            return;
        shown = true;
        if (QTest::qWaitForWindowExposed(messageBox)) {
            // This takes the first button, which each of these boxes is expected to have; "button"
            // rows sample it raised and "pressed button" rows sample it down.
            QAbstractButton *button = messageBox->buttons().constFirst();
            if (part == QLatin1String("text")) {
                auto label = messageBox->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
                sample = sampleOf(label, {label->rect()});
            } else {
                button->setDown(part == QLatin1String("pressed button"));
                sample = buttonSample(button);
            }
        }
        messageBox->done(0);
    });
    if (box == QLatin1String("error report"))
        Application::errorReport().reportMessage(u"Cannot open file \"/home/reader/text.txt\". Permission denied");
    else
        QVERIFY(!TStyleManager::TrySetStyle(QStringLiteral("No Such Skin"), true));
    // False here means no modal box was active when the queued lambda ran.
    QVERIFY(shown);
    QVERIFY(!sample.areas.isEmpty());
    verifyContrast(sample, ReadableText);
}

int main(int argc, char *argv[])
{
    // The program's own application object: it changes how the skin reaches the controls.
    Application application(argc, argv);
    // The program's Application object is built before the test object, so every row runs under it
    // instead of under a plain QApplication.
    TestContrast test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_contrast.moc"
