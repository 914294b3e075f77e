#include "ui/pdf/PdfTextRuns.h"

#include <QGlyphRun>
#include <QHash>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <numeric>
#include <optional>

namespace {

struct LineGlyph {
    int run = 0;
    quint32 index = 0;
    QPointF position;
    int grapheme = -1;  // the first grapheme found to use the glyph
};

// Union-find over the graphemes of the line.
class Groups {
public:
    explicit Groups(size_t count) : m_parent(count) { std::iota(m_parent.begin(), m_parent.end(), 0); }
    int find(int g) {
        while (m_parent[size_t(g)] != g) {
            m_parent[size_t(g)] = m_parent[size_t(m_parent[size_t(g)])];
            g = m_parent[size_t(g)];
        }
        return g;
    }
    void join(int a, int b) {
        a = find(a);
        b = find(b);
        if (a != b)
            m_parent[size_t(std::max(a, b))] = std::min(a, b);
    }

private:
    std::vector<int> m_parent;
};

// A character that belongs inside a right-to-left word: a right-to-left
// letter, a mark, or a joiner.
bool joinsAWord(char32_t c) {
    const QChar::Direction direction = QChar::direction(c);
    if (direction == QChar::DirR || direction == QChar::DirAL || direction == QChar::DirNSM)
        return true;
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing || c == 0x200C || c == 0x200D;
}

struct Cluster {
    int start = 0;  // characters of the text
    int end = 0;
    std::vector<int> glyphs;  // indexes into the line's glyphs
    bool rightToLeft = false;
    bool wordPart = false;
    qreal left = 0;
};

// How far, in parts of the font size, text extraction tools let the glyphs
// of one word lie from each other: a glyph that starts within `duplicate` of
// the start of the glyph before it is taken for that glyph drawn again (for a
// bold look), and one that starts more than `gap` right of the end of the
// glyph before it, or more than `overlap` left of it, starts a new word.
constexpr qreal duplicate = 0.1;
constexpr qreal gap = 0.1;
constexpr qreal overlap = 0.2;
constexpr qreal margin = 0.03;

// A glyph of a font that draws nothing and is a little narrower than a
// space (a thin space's, or another blank's), with the width it has in the
// font, found once per font.
struct FillerGlyph {
    quint32 index = 0;
    qreal advance = 0;  // in parts of the font size
};

class FillerGlyphs {
public:
    std::optional<FillerGlyph> of(const QRawFont &font) {
        for (const auto &[known, glyph] : m_found)
            if (known == font)
                return glyph;
        m_found.emplace_back(font, find(font));
        return m_found.back().second;
    }

private:
    static std::optional<FillerGlyph> find(const QRawFont &font) {
        const qreal size = font.pixelSize();
        if (size <= 0)
            return std::nullopt;
        for (const char16_t c : {u'\u2009', u'\u2006', u'\u2005', u'\u200A', u'\u2008', u'\u2004'}) {
            const QList<quint32> indexes = font.glyphIndexesForString(QString(QChar(c)));
            if (indexes.size() != 1 || indexes.front() == 0 || !font.pathForGlyph(indexes.front()).isEmpty())
                continue;
            const QList<QPointF> advances = font.advancesForGlyphIndexes(indexes, QRawFont::UseDesignMetrics);
            const qreal advance = advances.isEmpty() ? 0 : advances.front().x() / size;
            if (advance >= duplicate + margin && advance <= overlap + gap - margin)
                return FillerGlyph{indexes.front(), advance};
        }
        return std::nullopt;
    }

    std::vector<std::pair<QRawFont, std::optional<FillerGlyph>>> m_found;
};

// A glyph that stands for two characters of a right-to-left word (a
// ligature such as lam-alef) is written as standing for the second of them,
// followed by a glyph that draws nothing and stands for the first, so that
// every glyph written stands for one character: readers that reverse a
// right-to-left word glyph by glyph then read both in their order, where the
// text of one glyph standing for both would come out reversed ("ال" for
// "لا").
//
// The blank glyph starts a little inside the ligature's right end, where the
// first character is drawn, and its width reaches a little past it, so that
// it keeps clear of the limits above both from the ligature and from the
// glyph that follows at the ligature's end. A ligature too narrow for that,
// or one of more than two characters, keeps its text whole. Returns false
// (nothing written) in those cases and when the font has no blank glyph of a
// fitting width.
bool writeOneCharacterEach(std::vector<PdfGlyphSpan> &spans, const QRawFont &font, const LineGlyph &glyph,
                           QStringView text, FillerGlyphs &fillers) {
    const QList<uint> characters = text.toUcs4();
    if (characters.size() != 2)
        return false;
    const std::optional<FillerGlyph> filler = fillers.of(font);
    if (!filler)
        return false;
    const qreal size = font.pixelSize();
    const QList<QPointF> advances = font.advancesForGlyphIndexes({glyph.index}, QRawFont::UseDesignMetrics);
    const qreal advance = advances.isEmpty() ? 0 : advances.front().x() / size;
    // How far inside the ligature's end the blank starts: from the ligature,
    // neither a new word nor a duplicate; from the blank's end to the next
    // glyph, neither a gap nor an overlap, and that glyph no duplicate of it.
    const qreal least = std::max({duplicate, filler->advance - overlap}) + margin;
    const qreal most = std::min({overlap, filler->advance + gap, advance - duplicate}) - margin;
    if (least > most)
        return false;
    const qreal inset = (least + most) / 2;
    if (spans.empty() || !(spans.back().font == font))
        spans.push_back(PdfGlyphSpan{font, {}, {}, {}});
    PdfGlyphSpan &span = spans.back();
    const auto add = [&](char32_t character, quint32 index, const QPointF &position) {
        const QByteArray utf8 = QString::fromUcs4(&character, 1).toUtf8();
        span.utf8.append(utf8);
        span.glyphs.push_back(PdfGlyph{index, position});
        span.clusters.push_back(PdfGlyphCluster{int(utf8.size()), 1});
    };
    // Left to right as seen: the second character's glyph first.
    add(characters[1], glyph.index, glyph.position);
    add(characters[0], filler->index, glyph.position + QPointF((advance - inset) * size, 0));
    return true;
}

}  // namespace

std::vector<PdfGlyphSpan> pdfGlyphSpans(const QTextLine &line, const QString &text) {
    const QList<QGlyphRun> runs = line.glyphRuns();
    std::vector<LineGlyph> glyphs;
    QMultiHash<quint32, int> byIndex;
    for (int r = 0; r < runs.size(); ++r) {
        const QList<quint32> indexes = runs[r].glyphIndexes();
        const QList<QPointF> positions = runs[r].positions();
        for (int i = 0; i < indexes.size() && i < positions.size(); ++i) {
            byIndex.insert(indexes[i], int(glyphs.size()));
            glyphs.push_back(LineGlyph{r, indexes[i], positions[i], -1});
        }
    }
    if (glyphs.empty())
        return {};

    // The graphemes of the line, and the glyphs Qt draws for each.
    const int lineStart = line.textStart();
    const int lineEnd = lineStart + line.textLength();
    std::vector<std::pair<int, int>> graphemes;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(lineStart);
    for (int start = lineStart; start < lineEnd;) {
        int end = int(finder.toNextBoundary());
        if (end <= start || end > lineEnd)
            end = lineEnd;
        graphemes.emplace_back(start, end);
        start = end;
    }
    Groups groups(graphemes.size());
    std::vector<bool> drawn(graphemes.size(), false);
    for (size_t g = 0; g < graphemes.size(); ++g) {
        const auto [start, end] = graphemes[g];
        for (const QGlyphRun &run : line.glyphRuns(start, end - start)) {
            const QList<quint32> indexes = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (int i = 0; i < indexes.size() && i < positions.size(); ++i) {
                int best = -1;
                qreal bestDistance = 0.5;
                for (auto it = byIndex.constFind(indexes[i]); it != byIndex.cend() && it.key() == indexes[i]; ++it) {
                    const QPointF delta = glyphs[size_t(*it)].position - positions[i];
                    const qreal distance = std::abs(delta.x()) + std::abs(delta.y());
                    if (distance < bestDistance) {
                        bestDistance = distance;
                        best = *it;
                    }
                }
                if (best < 0)
                    continue;
                drawn[g] = true;
                LineGlyph &glyph = glyphs[size_t(best)];
                if (glyph.grapheme < 0)
                    glyph.grapheme = int(g);
                else
                    groups.join(glyph.grapheme, int(g));
            }
        }
    }
    // A grapheme without a glyph of its own (a control character) goes with
    // the one before it.
    for (size_t g = 0; g < graphemes.size(); ++g)
        if (!drawn[g] && graphemes.size() > 1)
            groups.join(int(g), g > 0 ? int(g - 1) : 1);
    // A group covers whole stretches of the text: what lies between its first
    // and last grapheme joins it.
    {
        std::vector<int> last(graphemes.size(), -1);
        for (size_t g = 0; g < graphemes.size(); ++g)
            last[size_t(groups.find(int(g)))] = int(g);
        int reach = -1;
        int root = -1;
        for (size_t g = 0; g < graphemes.size(); ++g) {
            if (int(g) <= reach)
                groups.join(root, int(g));
            const int own = groups.find(int(g));
            if (last[size_t(own)] > reach) {
                reach = last[size_t(own)];
                root = own;
            }
        }
    }
    // Glyphs no grapheme claimed go with the first one.
    for (LineGlyph &glyph : glyphs)
        if (glyph.grapheme < 0)
            glyph.grapheme = 0;

    // The clusters, in logical order.
    std::vector<Cluster> clusters;
    std::vector<int> clusterOf(graphemes.size(), -1);
    for (size_t g = 0; g < graphemes.size(); ++g) {
        const int root = groups.find(int(g));
        if (clusterOf[size_t(root)] < 0) {
            clusterOf[size_t(root)] = int(clusters.size());
            clusters.push_back(Cluster{graphemes[g].first, graphemes[g].second, {}, false, false, 0});
        }
        clusters[size_t(clusterOf[size_t(root)])].end = graphemes[g].second;
    }
    for (size_t i = 0; i < glyphs.size(); ++i)
        clusters[size_t(clusterOf[size_t(groups.find(glyphs[i].grapheme))])].glyphs.push_back(int(i));
    for (Cluster &cluster : clusters) {
        std::stable_sort(cluster.glyphs.begin(), cluster.glyphs.end(), [&](int a, int b) {
            return glyphs[size_t(a)].position.x() < glyphs[size_t(b)].position.x();
        });
        if (!cluster.glyphs.empty()) {
            const LineGlyph &first = glyphs[size_t(cluster.glyphs.front())];
            cluster.rightToLeft = runs[first.run].isRightToLeft();
            cluster.left = first.position.x();
        }
        for (const char32_t c : text.mid(cluster.start, cluster.end - cluster.start).toUcs4())
            cluster.wordPart = cluster.wordPart || joinsAWord(c);
    }

    // The order of writing: stretches in logical order, each stretch's
    // clusters left to right.
    std::vector<int> order;
    order.reserve(clusters.size());
    for (size_t i = 0; i < clusters.size();) {
        size_t j = i + 1;
        const Cluster &first = clusters[i];
        if (first.rightToLeft && first.wordPart) {
            while (j < clusters.size() && clusters[j].rightToLeft && clusters[j].wordPart)
                ++j;
        } else if (!first.rightToLeft) {
            while (j < clusters.size() && !clusters[j].rightToLeft)
                ++j;
        }
        std::vector<int> stretch(j - i);
        std::iota(stretch.begin(), stretch.end(), int(i));
        std::stable_sort(stretch.begin(), stretch.end(),
                         [&](int a, int b) { return clusters[size_t(a)].left < clusters[size_t(b)].left; });
        order.insert(order.end(), stretch.begin(), stretch.end());
        i = j;
    }

    // Spans of one font. A cluster drawn in two fonts gives its text to its
    // first part; the rest stand for no text.
    std::vector<PdfGlyphSpan> spans;
    FillerGlyphs fillers;
    for (const int c : order) {
        const Cluster &cluster = clusters[size_t(c)];
        if (cluster.rightToLeft && cluster.wordPart && cluster.glyphs.size() == 1 &&
            writeOneCharacterEach(spans, runs[glyphs[size_t(cluster.glyphs.front())].run].rawFont(),
                                  glyphs[size_t(cluster.glyphs.front())],
                                  QStringView(text).mid(cluster.start, cluster.end - cluster.start), fillers))
            continue;
        QByteArray utf8 = text.mid(cluster.start, cluster.end - cluster.start).toUtf8();
        for (size_t k = 0; k < cluster.glyphs.size();) {
            const int run = glyphs[size_t(cluster.glyphs[k])].run;
            const QRawFont font = runs[run].rawFont();
            if (spans.empty() || !(spans.back().font == font))
                spans.push_back(PdfGlyphSpan{font, {}, {}, {}});
            PdfGlyphSpan &span = spans.back();
            PdfGlyphCluster part{int(utf8.size()), 0};
            span.utf8.append(utf8);
            utf8.clear();
            for (; k < cluster.glyphs.size() && runs[glyphs[size_t(cluster.glyphs[k])].run].rawFont() == font; ++k) {
                const LineGlyph &glyph = glyphs[size_t(cluster.glyphs[k])];
                span.glyphs.push_back(PdfGlyph{glyph.index, glyph.position});
                ++part.glyphs;
            }
            span.clusters.push_back(part);
        }
    }
    return spans;
}
