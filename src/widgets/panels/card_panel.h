#pragma once

#include "widgets/panels/card_list.h"

#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QLabel;

namespace veltrion {

// Receives an error the panel caught, with a phrase telling what was being
// done. The default writes both to the log.
using PanelErrorReporter = std::function<void(std::exception_ptr error, const QString& context)>;

// What a card panel shows when its rows could not be built.
struct PanelFailureText {
    QString english;
    QString german;
    QString context;
};

// The header and failure texts of a panel. The title and subtitle are
// English texts shown through technicalText, or fixed pairs when the German
// texts are given.
struct CardPanelTexts {
    QString title;
    QString subtitle;
    PanelFailureText failure;
    QString germanTitle{};
    QString germanSubtitle{};
};

// A property panel of the editor showing generated data as cards: a header
// (title, muted subtitle, divider) over one card list. The rows are built
// anew from the live project after each project change while the panel is
// shown, and when it is shown again after changes, at most once per turn of
// the event loop; hidden panels only remember that they are out of date.
// A build that throws shows a message card instead of the rows, reports the
// error once and is tried again at the next change.
class CardPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int panelWidth = 360;

    CardPanel(const QString& panelKey, const QString& scrollKey, CardPanelTexts texts, QWidget* parent = nullptr);

    CardListView& listView() const { return *view_; }
    CardListModel& cardModel() const { return view_->cardModel(); }

    void setErrorReporter(PanelErrorReporter reporter) { errorReporter_ = std::move(reporter); }

    // The project (or what the panel shows of it) changed: rebuild on the
    // next turn when shown, else when shown again.
    void markProjectChanged();
    // Builds the rows now (tests, benchmarks and the scheduled rebuild).
    void refreshNow();
    // Rebuilds done so far.
    int refreshCount() const { return refreshCount_; }
    bool refreshPending() const { return refreshScheduled_; }

protected:
    void reportError(std::exception_ptr error, const QString& context) const;

    virtual std::vector<LazyCardRow> buildRows() = 0;

    // A row built when first shown. Once the project changes the builder
    // no longer runs (the project it would read may be gone) and an empty
    // card stands in until the next refresh; an error it raises becomes the
    // panel's message card and is reported once per refresh.
    LazyCardRow lazyRow(QString key, QString buttonKey, std::function<CardRow()> build) const;

    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void scheduleRefresh();

    QString headerText(const QString& english, const QString& german) const;

    CardPanelTexts texts_;
    QLabel* title_;
    QLabel* subtitle_;
    CardListView* view_;
    PanelErrorReporter errorReporter_;
    // Whether the rows' builders may still read the project.
    std::shared_ptr<bool> rowsCurrent_ = std::make_shared<bool>(false);
    std::shared_ptr<bool> rowErrorReported_ = std::make_shared<bool>(false);
    bool stale_ = true;
    bool refreshScheduled_ = false;
    int refreshCount_ = 0;
};

// A card panel with a configuration that the main page hands in on every
// build; a different configuration marks the panel out of date.
template <typename Config>
class ConfiguredCardPanel : public CardPanel {
public:
    using CardPanel::CardPanel;

    void setConfig(const Config& config) {
        if (config == config_) return;
        config_ = config;
        markProjectChanged();
    }
    const Config& config() const { return config_; }

protected:
    Config config_{};
};

// The single card of a panel whose rows could not be built.
CardRow panelFailureRow(const QString& text);
// A section heading between the cards (small, muted).
CardRow sectionRow(const QString& key, const QString& text);

}  // namespace veltrion
