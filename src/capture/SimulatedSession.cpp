#include "capture/SimulatedSession.h"

#include "capture/SimulatedPage.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

constexpr std::size_t kPagesKept = 3;
const QColor kDesk(46, 40, 36);

const char* const kWords[] = {
    "the",     "camera", "page",    "letter", "desk",   "light",   "morning", "river",   "garden", "window",
    "reading", "house",  "written", "answer", "friend", "evening", "market",  "between", "winter", "summer",
    "station", "travel", "people",  "little", "before", "always",  "number",  "paper",   "yellow", "quiet",
    "over",    "under",  "after",   "where",  "though", "thanks",  "simple",  "island",  "bridge", "harbour"};

// Print of its own for every page: the number of paragraphs and their lengths vary with it.
SimulatedPrint PrintOf(int page, bool book) {
    SimulatedPrint print;
    std::mt19937 random(unsigned(page) * 7919u + 17u);
    std::uniform_int_distribution<int> word(0, int(std::size(kWords)) - 1);
    if (!book)
        print.heading = {QStringLiteral("Letter"), QString::number(page)};
    const int paragraphs = 2 + (page * 5) % 4;
    for (int p = 0; p < paragraphs; ++p) {
        const int length = 8 + int(random() % 40u);
        QStringList words;
        for (int w = 0; w < length; ++w)
            words << QString::fromLatin1(kWords[word(random)]);
        print.paragraphs << words.join(u' ');
    }
    if (book)
        print.paragraphs << QString::number(page);
    print.fontShare = 0.035;
    return print;
}

} // namespace

CSimulatedSession::CSimulatedSession(CSimulatedSessionScript sessionScript, const SimulatedPageLook& pageLook)
    : script(std::move(sessionScript)), look(pageLook) {}

const QImage& CSimulatedSession::PageDesk(int page, int width, int height) {
    const auto found = pages.find(page);
    if (found != pages.end()) {
        if (found->second.width() == width && found->second.height() == height)
            return found->second;
        pages.erase(found);
    }
    // Sessions move on through the pages: the lowest numbers are the ones done with.
    while (pages.size() >= kPagesKept)
        pages.erase(pages.begin());
    SimulatedPageLook pageLook = look;
    if (script.IsBook()) {
        // A book lies where it lies; its pages curl.
        if (pageLook.curlPercent <= 0.0)
            pageLook.curlPercent = 1.0;
    } else {
        // Each letter lands a little differently.
        pageLook.angleDegrees = std::clamp(look.angleDegrees + (page * 3) % 7 - 3, -SimulatedLookRange::kMaxAngle,
                                           SimulatedLookRange::kMaxAngle);
        pageLook.centreShareX = look.centreShareX + 0.01 * ((page * 5) % 5 - 2);
        pageLook.centreShareY = look.centreShareY + 0.008 * ((page * 3) % 5 - 2);
    }
    if (!script.IsSpreads()) {
        QImage drawn = DrawSimulatedDesk(width, height, pageLook, PrintOf(page, script.IsBook())).image;
        return pages[page] = std::move(drawn);
    }
    // An open book: its two pages drawn each in its half of the frame, close together at the
    // gutter in the middle.
    QImage spread(width, height, QImage::Format_RGB888);
    spread.fill(kDesk);
    QPainter painter(&spread);
    const int half = width / 2;
    for (int side = 0; side < 2; ++side) {
        SimulatedPageLook sideLook = pageLook;
        sideLook.angleDegrees = 0;
        sideLook.pageWidthShare = 0.9;
        sideLook.pageHeightShare = 0.8;
        sideLook.centreShareX = side == 0 ? 0.05 : -0.05;
        sideLook.centreShareY = 0.0;
        painter.drawImage(side * half, 0,
                          DrawSimulatedDesk(half, height, sideLook, PrintOf(2 * page - 1 + side, true)).image);
    }
    painter.end();
    return pages[page] = std::move(spread);
}

QImage CSimulatedSession::DrawMoment(const SessionMoment& moment, int width, int height) {
    QImage image;
    if (moment.page > 0) {
        image = PageDesk(moment.page, width, height).copy();
    } else {
        image = QImage(width, height, QImage::Format_RGB888);
        image.fill(kDesk);
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (moment.turn >= 0.0 && moment.previousPage > 0) {
        // The turned sheet swings about the gutter (the page's left edge): first it narrows
        // over the new page, then it lies over the desk on the gutter's other side.
        const double w = look.pageWidthShare * width;
        const double h = look.pageHeightShare * height;
        const double left = width * (0.5 + look.centreShareX) - w / 2.0;
        const double top = height * (0.5 + look.centreShareY) - h / 2.0;
        const double reach = w * std::cos(M_PI * moment.turn);
        if (reach > 0.0) {
            const QImage& old = PageDesk(moment.previousPage, width, height);
            painter.drawImage(QRectF(left, top, reach, h), old, QRectF(left, top, w, h));
        } else {
            painter.setBrush(QColor(226, 224, 216));
            painter.setPen(Qt::NoPen);
            painter.drawRect(QRectF(left + reach, top, -reach, h));
        }
        QLinearGradient shade(QPointF(left + reach, 0), QPointF(left + reach + (reach >= 0 ? 30 : -30), 0));
        shade.setColorAt(0, QColor(0, 0, 0, 110));
        shade.setColorAt(1, QColor(0, 0, 0, 0));
        painter.fillRect(QRectF(std::min(left + reach, left + reach + (reach >= 0 ? 30 : -30)), top, 30, h), shade);
    }
    if (moment.HandInView()) {
        // An arm from the near edge; at full reach the palm lies over the page's middle.
        const double palmY = height * (1.15 - 0.6 * moment.hand);
        const double x = width * 0.58;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgb(kSkin));
        painter.drawRoundedRect(QRectF(x - width * 0.05, palmY, width * 0.10, height - palmY + 10), 12, 12);
        painter.drawEllipse(QPointF(x, palmY), width * 0.085, height * 0.11);
        for (int f = 0; f < 4; ++f)
            painter.drawRoundedRect(QRectF(x - width * 0.07 + f * width * 0.037, palmY - height * 0.2, width * 0.028,
                                           height * 0.14),
                                    6, 6);
    }
    painter.end();
    return image;
}

QImage CSimulatedSession::Draw(std::int64_t milliseconds, int width, int height, unsigned seed) {
    QImage image = DrawMoment(script.At(milliseconds), width, height);
    FinishSimulatedFrame(image, look, seed);
    return image;
}
