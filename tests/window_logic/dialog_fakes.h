/*
 * Stands in for the text fields, focus targets, message box, file picker, window and entry list
 * that dialog rules work on, so those rules run without a toolkit. The fakes that record hold a
 * reference to a Lines vector owned by the test, which must be created before them and outlive
 * them. State such as a field's text, the picker's answers or the window's visibility lies in
 * public members that a test sets or reads directly.
 */
#pragma once
// Plain fakes of the dialogs' controls. Each writes what it was asked to do to one shared trail, so that
// a test sees the order as well: "focus edtFilename", "error <text>", "close".

#include <optional>
#include <string>
#include <vector>

#include "conversion/window_roles.h"
#include "window_logic/controls.h"

namespace qm::fakes {

using Lines = std::vector<std::string>;

struct FakeField : TextField, Focusable {
    FakeField(Lines& trail, std::string name) : trail_(trail), name_(std::move(name)) {}
    std::string value;
    std::string text() const override { return value; }
    // Leaves nothing on the trail: of this fake's calls only setFocus is recorded, so a test
    // checks new text through value.
    void setText(const std::string& t) override { value = t; }
    bool enabled() const override { return true; }
    void setEnabled(bool) override {}
    void setGreyed(bool) override {}
    void setFocus() override { trail_.push_back("focus " + name_); }

  private:
    Lines& trail_;
    std::string name_;
};

struct FakeFocus : Focusable {
    FakeFocus(Lines& trail, std::string name) : trail_(trail), name_(std::move(name)) {}
    void setFocus() override { trail_.push_back("focus " + name_); }

  private:
    Lines& trail_;
    std::string name_;
};

struct FakeMessages : MessageBox {
    explicit FakeMessages(Lines& trail) : trail_(trail) {}
    void showError(const std::string& text) override { trail_.push_back("error " + text); }

  private:
    Lines& trail_;
};

// Answers each question with `answer` (nothing: cancelled) and keeps the questions.
struct FakePicker : FilePicker {
    explicit FakePicker(Lines& trail) : trail_(trail) {}
    std::vector<std::string> files;     // the PDF picker's answer
    std::optional<std::string> folder;  // the folder picker's answer
    std::vector<std::string> startedIn;
    // Both pickers append to startedIn, so it holds the start folders of PDF and folder questions
    // mixed, in the order they were asked.
    std::vector<std::string> pickPdfs(const std::string& startFolder) override {
        startedIn.push_back(startFolder);
        trail_.push_back("pick pdfs");
        return files;
    }
    std::optional<std::string> pickFolder(const std::string& startFolder) override {
        startedIn.push_back(startFolder);
        trail_.push_back("pick folder");
        return folder;
    }

  private:
    Lines& trail_;
};

struct FakeWindow : Window {
    explicit FakeWindow(Lines& trail) : trail_(trail) {}
    bool shown = true;
    void show() override { shown = true; }
    // Unlike close, hiding adds nothing to the trail; both leave shown false, so only the trail
    // tells them apart.
    void hide() override { shown = false; }
    void close() override {
        shown = false;
        trail_.push_back("close");
    }
    bool visible() const override { return shown; }

  private:
    Lines& trail_;
};

struct FakeList : EditableEntryList {
    Lines items;
    int count() const override { return static_cast<int>(items.size()); }
    // at() throws for an index outside the list; a negative one becomes a huge size_t and throws
    // too.
    std::string item(int index) const override { return items.at(static_cast<std::size_t>(index)); }
    int selected() const override { return -1; }
    void add(const std::string& entry) override { items.push_back(entry); }
    // Unlike item, this does not check the index: it must lie between 0 and count() - 1.
    void remove(int index) override { items.erase(items.begin() + index); }
    void clear() override { items.clear(); }
    void clearSelection() override {}
};

}  // namespace qm::fakes
