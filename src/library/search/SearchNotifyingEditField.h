#pragma once
// The library's search words ("LibrarySearchNotifyingEditField"): every text change restarts a
// single 500 ms timer, so the grid is searched once the user pauses, with the text as it stood
// at the last change. Destroying the field drops a pending search. Main thread only.
#include "library/search/NotifyingEditField.h"

#include <memory>
#include <vector>

class SearchTextChangeTimer;

class SearchNotifyingEditField : public NotifyingEditField {
public:
    static constexpr int kSearchPauseMs = 500;

    explicit SearchNotifyingEditField(QWidget* parent = nullptr);
    ~SearchNotifyingEditField() override;

    // The timer of the last change, or null before the first.
    const SearchTextChangeTimer* PendingSearch() const { return mySearchTextChangeTimer_.get(); }

protected:
    void TextChange() override;

private:
    void RemoveExistingSearchChangeTimer();

    std::unique_ptr<SearchTextChangeTimer> mySearchTextChangeTimer_;
    std::vector<std::unique_ptr<SearchTextChangeTimer>> retiredTimers_;
};
