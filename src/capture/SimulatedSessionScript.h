#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// What the simulated desk shows at one moment of a scripted session.
struct SessionMoment {
    int page = 0;         // the page lying there, from 1; 0: the desk is empty
    int previousPage = 0; // while a page is turned: the one turned away
    double hand = 0.0;    // 0: no hand; up to 1: a hand reaching in from the near edge to the page's middle
    double turn = -1.0;   // 0..1 while a page is turned; -1 otherwise
    bool book = false;    // the pages are a book's: they curl and turn

    bool HandInView() const { return hand > 0.0; }
    bool Moving() const;
};

// A session on the simulated desk: pages placed and taken away, a hand reaching in and out,
// book pages turned, pauses, one step a line of text:
//   book              the pages are a book's (they curl; "turn" turns them)
//   spreads           the book lies open: page N shows its pages 2N-1 and 2N side by side
//   place N           page N now lies on the desk (at once)
//   remove            the desk is empty (at once)
//   hand in [S]       a hand reaches in over S seconds (default 0.6) and stays
//   hand out [S]      the hand draws back over S seconds (default 0.6)
//   turn N [S]        the page is turned over S seconds (default 1) and page N lies open
//   pause S           nothing happens for S seconds
// "#" starts a comment. Built-in sessions: "letters10" (a stack of ten letters, each laid by
// hand), "book12" (a book whose twelve pages are turned by hand) and "spreads12" (an open
// book, twelve spreads turned by hand).
class CSimulatedSessionScript {
public:
    struct Step {
        enum Kind { Place, Remove, HandIn, HandOut, Turn, Pause } kind = Pause;
        int page = 0;
        int milliseconds = 0;
    };

    // The text of a script; nullopt with `error` saying which line is wrong and why.
    static std::optional<CSimulatedSessionScript> Parse(const QString& text, QString& error);
    // A built-in session by name, or the script in the file at `value`.
    static std::optional<CSimulatedSessionScript> FromValue(const QString& value, QString& error);
    static std::optional<CSimulatedSessionScript> BuiltIn(const QString& name);
    // The built-in sessions' script text.
    static QString Letters(int count);
    static QString Book(int pages, bool spreads = false);

    // The desk at `milliseconds` from the session's start; after its end, as it ended.
    SessionMoment At(std::int64_t milliseconds) const;
    std::int64_t Length() const;
    bool IsBook() const { return book; }
    bool IsSpreads() const { return spreads; }
    const std::vector<Step>& Steps() const { return steps; }

private:
    std::vector<Step> steps;
    bool book = false;
    bool spreads = false;
};
