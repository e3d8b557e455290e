#pragma once

#include <QDialog>
#include <QMargins>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QUrl>

#include <functional>

class QBoxLayout;
class QLabel;

namespace veltrion {

class ProjectMessageBar;

// Opens a URI in the system's default handler and answers, possibly later,
// whether it was opened.
using UrlOpener = std::function<void(const QUrl& uri, std::function<void(bool opened)> answer)>;

// The platform's opener: the desktop's default handler of the scheme.
UrlOpener platformUrlOpener();

// The modal information dialog: logo, name, description, version and the
// publisher. Closed with its Close button.
class InfoDialog final : public QDialog {
    Q_OBJECT

public:
    static constexpr int maxDialogWidth = 560;
    static constexpr int logoSize = 96;
    static constexpr int textBlockMaxWidth = 360;

    // The publisher named under its heading.
    static const QString publisher;

    InfoDialog(const QString& versionText, UrlOpener openUrl, QWidget* parent = nullptr);

    // The distance from the window's edges: 40 left and right from a width
    // of 480, else 12; 24 top and bottom from a height of 600, else 12.
    static QMargins windowInsets(QSize windowSize);

    // Opens the URI through the opener (the dialog shows no link of its
    // own); a failure shows a transient message while the dialog is still
    // shown. The dialog stays open either way.
    void open(const QUrl& uri);
    using QDialog::open;

    ProjectMessageBar& messageBar() const { return *messageBar_; }
    // Whether the logo stands above the text block (narrow dialog).
    bool headerStacked() const;
    // The size that shows the whole content without scrolling: the body's
    // width with logo and text block side by side, and the height it takes
    // at that width, within the dialog's maximum size. The dialog opens at
    // this size.
    QSize contentSize();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void placeHeader();
    void placeHeader(int width);
    void fitToWindow();

    UrlOpener openUrl_;
    QWidget* body_ = nullptr;
    QWidget* scroll_ = nullptr;
    QBoxLayout* header_ = nullptr;
    QWidget* textBlock_ = nullptr;
    ProjectMessageBar* messageBar_ = nullptr;
};

}  // namespace veltrion
