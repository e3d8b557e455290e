#pragma once

#include "rendering/cable_drawing_renderer.h"
#include "utils/pool_hand_over.h"

#include <QDialog>
#include <QFuture>
#include <QFutureWatcher>
#include <QPushButton>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QButtonGroup;
class QLabel;
class QTimer;
class QVBoxLayout;

namespace veltrion {

class ExportTextCatalog;
class ProductionDrawingPainter;

// The side of the busy indicator over a preview being rendered.
inline constexpr int previewLoadingSide = 24;
// The paper behind a previewed or exported drawing.
inline constexpr std::uint32_t whiteArgb = 0xFFFFFFFF;

// A section heading of an export dialog's content.
QLabel* makeDialogHeading(const QString& text);

// Renders a drawing layer into an image off the UI thread: the renderer's
// renderToImage by default, a fake in tests that decide when and how the
// rendering ends.
using DrawingImageRender = std::function<QFuture<CableDiagramRenderResult>(
    std::shared_ptr<const ProductionDrawingPainter> painter, double padding, double scale,
    std::optional<QColor> background)>;

// The renderer's own asynchronous rendering.
DrawingImageRender rendererImageRender(CableDiagramRenderer renderer);

// Hands the value of a future to `done` on the thread of `context` once it
// settles, or nothing when it failed (an exception, cancelled, no result).
// Nothing is called once `context` is gone: the watcher is its child.
template <typename T>
void whenSettled(QObject* context, QFuture<T> future, std::function<void(std::optional<T>)> done) {
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done = std::move(done)] {
        takeOverFromPool();
        std::optional<T> value;
        try {
            QFuture<T> settled = watcher->future();
            settled.waitForFinished();
            if (!settled.isCanceled() && settled.resultCount() > 0) value = settled.result();
        } catch (...) {
            value.reset();
        }
        watcher->deleteLater();
        done(std::move(value));
    });
    watcher->setFuture(std::move(future));
}

// A spinning arc, turning only while shown.
class BusyIndicator final : public QWidget {
public:
    explicit BusyIndicator(int side, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer* timer_;
    int angle_ = 0;
};

// The confirm button of an export dialog: while busy it shows a 16 × 16
// busy indicator in place of its text and keeps its size.
class BusyConfirmButton final : public QPushButton {
public:
    BusyConfirmButton(const QString& text, const QString& key, QWidget* parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return busy_; }
    BusyIndicator* indicator() const { return indicator_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString text_;
    BusyIndicator* indicator_;
    bool busy_ = false;
};

// A row of checkable buttons of which exactly one is chosen. The row
// carries the key; each button carries the key, "-" and its value name.
class SegmentedChoice final : public QWidget {
public:
    explicit SegmentedChoice(const QString& key, QWidget* parent = nullptr);

    void addOption(const QString& text, const QString& valueName);
    // Checks the option at the index without calling the change handler.
    void setCurrentIndex(int index);
    int currentIndex() const;
    // Called with the option's index when the user chooses another one.
    void onChosen(std::function<void(int)> handler) { handler_ = std::move(handler); }
    QPushButton* option(int index) const;

private:
    QButtonGroup* group_;
    std::vector<QPushButton*> options_;
    std::function<void(int)> handler_;
};

// The frame of a dialog that hands its settings to an asynchronous export
// callback: the callback's answer true closes the dialog, false, an
// exception or a failed future keeps it open with every choice. While the
// callback runs the derived dialog disables its controls and the dialog
// cannot be dismissed (Escape, the close button, reject()), unless its
// export is cancellable: then dismissing it cancels the answer's future and
// closes the dialog as cancelled, and the answer's progress, when it has a
// range, shows as pages done beside the buttons ("export-progress").
class AsyncExportDialog : public QDialog {
    Q_OBJECT
public:
    AsyncExportDialog(const ExportTextCatalog& texts, QWidget* parent);

    bool isExporting() const { return exporting_; }
    bool isExportCancellable() const { return cancellable_; }
    // Whether done() ran: late results must not change the dialog then.
    bool isClosed() const { return closed_; }

    void reject() override;
    void done(int result) override;

Q_SIGNALS:
    void exportingChanged(bool exporting);

protected:
    // The English or the German form, by the dialog's language.
    QString text(const QString& english, const QString& german) const;
    bool isGerman() const { return german_; }

    // The content column of the given width; finishLayout() places it.
    QVBoxLayout* makeContent(int width);
    // The content, scrolling once it is higher than maximumHeight, above
    // "Cancel" and the keyed confirm button at the right.
    void finishLayout(int maximumHeight, const QString& confirmKey);
    BusyConfirmButton* confirmButton() const { return confirm_; }
    QPushButton* cancelButton() const { return cancel_; }

    // Runs the callback unless an export runs: sets exporting, awaits the
    // answer, then closes on true or clears exporting on false.
    void runExport(const std::function<QFuture<bool>()>& callback);
    // Lets the user stop a running export by dismissing the dialog.
    void setExportCancellable(bool cancellable) { cancellable_ = cancellable; }
    QLabel* exportProgressLabel() const { return progress_; }
    // Enables or disables the controls for the current state.
    virtual void refresh() = 0;
    // Frees what the dialog holds once it is closed; called once by done().
    virtual void dispose() {}

    void closeEvent(QCloseEvent* event) override;

private:
    void setExporting(bool exporting);
    void showProgress(int done, int total);

    bool german_;
    bool exporting_ = false;
    bool cancellable_ = false;
    // The running export's answer, cancelled when the user stops it.
    QFuture<bool> running_;
    QLabel* progress_ = nullptr;
    bool closed_ = false;
    QWidget* content_ = nullptr;
    BusyConfirmButton* confirm_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace veltrion
