/*
 * Builds a test picture from its seed alone. One random generator feeds the tilt, the words, the
 * light centre and the noise, so one more or one fewer draw changes everything drawn after it. The
 * page is painted first, in coordinates turned about the picture's centre, and paragraphs are
 * stacked down the sheet until the space runs out. Light and noise are then worked into the
 * finished pixels.
 */
#include "PhotoPageMaker.h"

#include <QFont>
#include <QPainter>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

const QStringList kWords = QStringLiteral(
    "the camera looks down on a page lying on the desk and takes a photograph which is cropped "
    "straightened and stored in the save folder every picture can be recognised and its text "
    "kept searched and saved as a file while the thumbnails show all pictures of the folder "
    "printing merging into a document and simple image operations with undo are offered too "
    "reading order columns headings and paragraphs follow the layout of the printed sheet")
                               .split(QLatin1Char(' '));

// Words are drawn with replacement, so repeats occur. The count must be at least 1, because the
// first letter of the joined text is made a capital.
QString Paragraph(QRandomGenerator& random, int words)
{
    QStringList out;
    for (int i = 0; i < words; ++i)
        out << kWords[int(random.bounded(kWords.size()))];
    QString text = out.join(QLatin1Char(' '));
    text[0] = text[0].toUpper();
    return text + QLatin1Char('.');
}

} // namespace

QImage MakePhotoPage(int seed)
{
    QRandomGenerator random(quint32(seed) * 7919u + 17u);
    const int width = 2592, height = 1944;
    QImage photo(width, height, QImage::Format_RGB888);
    photo.fill(QColor(52, 46, 40));

    QPainter p(&photo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.translate(width / 2.0, height / 2.0);
    // bounded(5.0) gives 0 up to just below 5, so the tilt lies between -2.5 and 2.5 degrees.
    p.rotate(random.bounded(5.0) - 2.5);
    const QRectF sheet(-1300 / 2.0, -1850 / 2.0, 1300, 1850);
    p.fillRect(sheet, QColor(236, 234, 226));
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(26);
    p.setFont(font);
    p.setPen(QColor(25, 25, 30));
    QRectF text = sheet.adjusted(110, 120, -110, -110);
    QFont heading = font;
    heading.setPixelSize(40);
    heading.setBold(true);
    p.setFont(heading);
    const QRectF used = p.boundingRect(text, Qt::TextWordWrap, Paragraph(random, 5));
    p.drawText(text, Qt::TextWordWrap, Paragraph(random, 5));
    text.setTop(used.bottom() + 40);
    p.setFont(font);
    // A paragraph of 40 to 99 words that no longer fits ends the page instead of being cut.
    while (text.height() > 200) {
        const QString para = Paragraph(random, 40 + int(random.bounded(60)));
        const QRectF box = p.boundingRect(text, Qt::TextWordWrap, para);
        if (box.height() > text.height())
            break;
        p.drawText(text, Qt::TextWordWrap, para);
        text.setTop(box.bottom() + 30);
    }
    p.end();

    // Light falling off toward one corner, and sensor noise.
    const double cx = random.bounded(double(width)), cy = random.bounded(double(height));
    for (int y = 0; y < height; ++y) {
        uchar* line = photo.scanLine(y);
        for (int x = 0; x < width; ++x) {
            // 3240 is the diagonal of 2592 x 1944, so the factor stays between 1.0 at the light
            // centre and 0.75 a full diagonal away.
            const double fall = 1.0 - 0.25 * std::hypot(x - cx, y - cy) / 3240.0;
            const int noise = int(random.bounded(17)) - 8;
            for (int c = 0; c < 3; ++c)
                line[3 * x + c] = uchar(std::clamp(int(line[3 * x + c] * fall) + noise, 0, 255));
        }
    }
    photo.setDotsPerMeterX(11811); // 300 dots per inch
    photo.setDotsPerMeterY(11811);
    return photo;
}
