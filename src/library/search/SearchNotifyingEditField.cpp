#include "library/search/SearchNotifyingEditField.h"

#include "library/search/SearchTextChangeTimer.h"

SearchNotifyingEditField::SearchNotifyingEditField(QWidget* parent) : NotifyingEditField(parent) {}

SearchNotifyingEditField::~SearchNotifyingEditField() {
    RemoveExistingSearchChangeTimer();
    // Destroyed from inside a search: that timer goes once the event loop is back.
    for (auto& timer : retiredTimers_)
        timer.release()->deleteLater();
}

void SearchNotifyingEditField::TextChange() {
    RemoveExistingSearchChangeTimer();
    mySearchTextChangeTimer_ = std::make_unique<SearchTextChangeTimer>();
    mySearchTextChangeTimer_->SearchText = text();
    mySearchTextChangeTimer_->SetPeriod(kSearchPauseMs);
    mySearchTextChangeTimer_->SetMode(Timer::ModeSingle);
}

void SearchNotifyingEditField::RemoveExistingSearchChangeTimer() {
    if (!mySearchTextChangeTimer_)
        return;
    mySearchTextChangeTimer_->SetMode(Timer::ModeOff);
    // A timer whose action is running (a change typed during the grid's query) is kept until
    // its action has returned; the others go now.
    retiredTimers_.push_back(std::move(mySearchTextChangeTimer_));
    std::erase_if(retiredTimers_, [](const auto& timer) { return !timer->Firing(); });
}
