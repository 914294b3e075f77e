#include "ui/pdf/PdfTextRuns.h"

#include <QGlyphRun>
#include <QHash>
#include <QPainterPath>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <limits>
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
constexpr qreal margin = 0.02;  // kept from each limit (positions are exact to far less)

qreal advanceOf(const QRawFont &font, quint32 index) {
    const QList<QPointF> advances = font.advancesForGlyphIndexes({index}, QRawFont::UseDesignMetrics);
    return advances.isEmpty() ? 0 : advances.front().x();
}

bool isJoiner(char32_t c) {
    return c == 0x200C || c == 0x200D;
}

// A glyph of a font that draws nothing and is a little narrower than a
// space, with its width in parts of the font size.
struct FillerGlyph {
    quint32 index = 0;
    qreal advance = 0;
};

// The blank glyphs (a thin space's, a sixth of an em's, a quarter of an
// em's, ...) that stand for a character drawn by another glyph: each always
// for the same character (lam, the zero-width non-joiner, the joiner, heh:
// the letters that lam-alef and the ligature of Allah draw), so a
// reader of the font's character map alone reads each the same way
// wherever it is used.
class FillerGlyphs {
public:
    std::optional<FillerGlyph> of(const QRawFont &font, char32_t character) {
        const auto slot = std::find(std::begin(served), std::end(served), character);
        if (slot == std::end(served))
            return std::nullopt;
        const std::vector<FillerGlyph> &pool = poolOf(font);
        const auto at = size_t(slot - std::begin(served));
        return at < pool.size() ? std::optional<FillerGlyph>(pool[at]) : std::nullopt;
    }

private:
    static constexpr char32_t served[] = {0x0644, 0x200C, 0x200D, 0x0647};

    const std::vector<FillerGlyph> &poolOf(const QRawFont &font) {
        for (const auto &[known, pool] : m_pools)
            if (known == font)
                return pool;
        std::vector<FillerGlyph> pool;
        const qreal size = font.pixelSize();
        for (const char16_t c : {u'\u2009', u'\u2006', u'\u2005', u'\u2008', u'\u2004'}) {
            const QList<quint32> indexes = font.glyphIndexesForString(QString(QChar(c)));
            if (size <= 0 || indexes.size() != 1 || indexes.front() == 0 ||
                !font.pathForGlyph(indexes.front()).isEmpty())
                continue;
            const qreal advance = advanceOf(font, indexes.front()) / size;
            const bool known = std::any_of(pool.begin(), pool.end(),
                                           [&](const FillerGlyph &f) { return f.index == indexes.front(); });
            if (!known && advance >= duplicate + margin && advance <= overlap + gap - margin)
                pool.push_back(FillerGlyph{indexes.front(), advance});
        }
        m_pools.emplace_back(font, std::move(pool));
        return m_pools.back().second;
    }

    std::vector<std::pair<QRawFont, std::vector<FillerGlyph>>> m_pools;
};

// The glyph written last, to place a blank glyph after it.
struct WrittenGlyph {
    QRawFont font;
    quint32 index = 0;
    QPointF position;
};

// A cluster of a right-to-left word drawn by one glyph that stands for more
// than one character is written so that every glyph written stands for one
// character: readers that reverse a right-to-left word glyph by glyph then
// read them all in their order, where the text of one glyph standing for
// several comes out reversed ("ال" for "لا", a zero-width non-joiner before
// the letter it follows). The cases:
//  - a two-letter ligature (lam-alef) stands for its second letter, and a
//    blank glyph written after it, a little inside its right end where the
//    first letter is drawn, stands for the first;
//  - a joiner after a letter or a two-letter ligature (drawn by an empty
//    glyph of no width, which is left out) is a blank glyph written before
//    the glyph, a little inside the end of the glyph written before it;
//  - a ligature of more letters (Allah) that starts its word as seen stands
//    for its first letter, with blank glyphs for the others before it.
// The blank glyphs' places and widths keep clear of the limits above, from
// the glyphs before and after them; they draw nothing, so the page looks the
// same. Returns false (nothing written: the cluster keeps its text whole)
// when the cluster is of another kind (a letter with its marks, drawn by
// several glyphs), or a blank glyph has no room.
bool writeOneCharacterEach(std::vector<PdfGlyphSpan> &spans, const QRawFont &font,
                           const std::vector<const LineGlyph *> &drawn, QStringView text, FillerGlyphs &fillers,
                           const std::optional<WrittenGlyph> &previous) {
    const QList<uint> characters = text.toUcs4();
    qsizetype coreSize = characters.size();
    while (coreSize > 1 && isJoiner(characters[coreSize - 1]))
        --coreSize;
    const qsizetype joiners = characters.size() - coreSize;
    if (joiners > 1 || (coreSize > 2 && joiners > 0) || characters.size() < 2)
        return false;
    // One glyph that draws, the rest empty (a joiner's, which the layout
    // gives no width).
    const LineGlyph *glyph = nullptr;
    for (const LineGlyph *candidate : drawn) {
        if (drawn.size() > 1 && font.pathForGlyph(candidate->index).isEmpty())
            continue;
        if (glyph)
            return false;
        glyph = candidate;
    }
    if (!glyph || (drawn.size() > 1 && joiners == 0))
        return false;
    const qreal size = font.pixelSize();
    if (size <= 0)
        return false;
    const qreal advance = advanceOf(font, glyph->index) / size;

    // Where the glyph written before ends, when it ends where this one starts.
    std::optional<qreal> previousAdvance;
    if (previous) {
        const qreal width = advanceOf(previous->font, previous->index) / size;
        if (std::abs((previous->position.x() - glyph->position.x()) / size + width) < 0.01)
            previousAdvance = width;
    }
    const qreal x = glyph->position.x();
    const auto add = [&](char32_t character, quint32 index, qreal at) {
        if (spans.empty() || !(spans.back().font == font))
            spans.push_back(PdfGlyphSpan{font, {}, {}, {}, {}});
        PdfGlyphSpan &span = spans.back();
        const QByteArray utf8 = QString::fromUcs4(&character, 1).toUtf8();
        span.utf8.append(utf8);
        span.glyphs.push_back(PdfGlyph{index, QPointF(at, glyph->position.y())});
        span.clusters.push_back(PdfGlyphCluster{int(utf8.size()), 1});
    };

    if (coreSize > 2) {
        // A ligature of more letters that starts its word as seen (nothing
        // written before it ends where it starts): the glyph stands for its
        // first letter, and blank glyphs for the others come before it, side
        // by side up to its start.
        if (previousAdvance)
            return false;
        std::vector<FillerGlyph> chain;
        qreal width = 0;
        for (qsizetype k = coreSize - 1; k >= 1; --k) {
            const std::optional<FillerGlyph> filler = fillers.of(font, characters[k]);
            if (!filler)
                return false;
            chain.push_back(*filler);
            width += filler->advance;
        }
        qreal at = x - width * size;
        for (size_t k = 0; k < chain.size(); ++k) {
            add(characters[coreSize - 1 - qsizetype(k)], chain[k].index, at);
            at += chain[k].advance * size;
        }
        add(characters[0], glyph->index, x);
        return true;
    }

    // The joiner's blank, before the glyph.
    std::optional<FillerGlyph> joiner;
    qreal joinerInset = 0;
    if (joiners == 1) {
        joiner = fillers.of(font, characters.back());
        if (!joiner)
            return false;
        joinerInset = joiner->advance;  // ends where the glyph starts
        if (previousAdvance) {
            // From the glyph before: neither a new word nor a duplicate; to
            // the glyph: neither a gap nor an overlap, nor a duplicate.
            const qreal least = std::max(duplicate, joiner->advance - overlap) + margin;
            const qreal most = std::min({overlap, joiner->advance + gap, *previousAdvance - duplicate}) - margin;
            if (least > most)
                return false;
            joinerInset = (least + most) / 2;
        }
    }
    // The ligature's first letter's blank, after the glyph.
    std::optional<FillerGlyph> first;
    qreal firstInset = 0;
    if (coreSize == 2) {
        // A letter drawn with its mark by one glyph (heh with hamza above)
        // is written with its word whole.
        if (QChar::category(characters[1]) == QChar::Mark_NonSpacing)
            return false;
        first = fillers.of(font, characters[0]);
        if (!first)
            return false;
        // From the ligature: neither a new word nor a duplicate; to the glyph
        // that follows at the ligature's end: neither a gap nor an overlap,
        // nor a duplicate.
        const qreal least = std::max(duplicate, first->advance - overlap) + margin;
        const qreal most = std::min({overlap, first->advance + gap, advance - duplicate}) - margin;
        if (least > most)
            return false;
        firstInset = (least + most) / 2;
    }

    // Left to right as seen: the last character first.
    if (joiner)
        add(characters.back(), joiner->index, x - joinerInset * size);
    add(characters[coreSize - 1], glyph->index, x);
    if (first)
        add(characters[0], first->index, x + (advance - firstInset) * size);
    return true;
}

// A right-to-left word (the clusters order[from..to) of one font) written
// as one cluster: its glyphs, and its text in the order it is seen, left to
// right (the reverse of the text). The PDF then carries the word's text
// as a whole (its ActualText), which readers that reverse a right-to-left
// word read back as written, whatever its glyphs stand for one by one; the
// glyphs are written so that the first starts where the word starts and the
// last ends where it ends (each glyph that advances nothing, a mark, before
// the glyph it sits on), so readers that place the text by its glyphs keep
// the word in one piece. None when the word uses more than one font.
std::optional<PdfGlyphSpan> wholeWord(const std::vector<Cluster> &clusters, const std::vector<int> &order,
                                      size_t from, size_t to, const std::vector<LineGlyph> &glyphs,
                                      const QList<QGlyphRun> &runs, const QString &text) {
    std::vector<const LineGlyph *> drawn;
    int start = std::numeric_limits<int>::max();
    int end = 0;
    for (size_t k = from; k < to; ++k) {
        const Cluster &cluster = clusters[size_t(order[k])];
        start = std::min(start, cluster.start);
        end = std::max(end, cluster.end);
        for (const int g : cluster.glyphs)
            drawn.push_back(&glyphs[size_t(g)]);
    }
    if (drawn.empty())
        return std::nullopt;
    const QRawFont font = runs[drawn.front()->run].rawFont();
    for (const LineGlyph *glyph : drawn)
        if (!(runs[glyph->run].rawFont() == font))
            return std::nullopt;
    // Left to right by where each glyph ends.
    std::vector<std::pair<qreal, const LineGlyph *>> byEnd;
    for (const LineGlyph *glyph : drawn)
        byEnd.emplace_back(glyph->position.x() + advanceOf(font, glyph->index), glyph);
    std::stable_sort(byEnd.begin(), byEnd.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<uint> characters = QStringView(text).mid(start, end - start).toUcs4();
    std::reverse(characters.begin(), characters.end());
    // A word that ends with a mark would start its reversed text with it;
    // a right-to-left mark before it keeps it in the word's right-to-left
    // run for readers that give a run's leading marks the line's direction.
    if (!characters.isEmpty() && QChar::category(characters.front()) == QChar::Mark_NonSpacing)
        characters.prepend(0x200F);
    PdfGlyphSpan word{font, QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()),
                                              characters.size()).toUtf8(), {}, {}, {}};
    for (const auto &[right, glyph] : byEnd)
        word.glyphs.push_back(PdfGlyph{glyph->index, glyph->position});
    word.clusters.push_back(PdfGlyphCluster{int(word.utf8.size()), int(word.glyphs.size())});
    return word;
}

// Moves the glyphs off the baseline out of the text into the shapes, where
// their cluster keeps a glyph on the baseline.
void keepMarksOffTheBaselineAsShapes(std::vector<PdfGlyphSpan> &spans, qreal baseline) {
    const auto offBaseline = [&](const PdfGlyph &glyph) { return std::abs(glyph.position.y() - baseline) > 0.01; };
    for (PdfGlyphSpan &span : spans) {
        std::vector<PdfGlyph> kept;
        size_t first = 0;
        for (PdfGlyphCluster &cluster : span.clusters) {
            const auto begin = span.glyphs.begin() + qsizetype(first);
            const auto end = begin + cluster.glyphs;
            first += size_t(cluster.glyphs);
            const bool anchored = std::any_of(begin, end, [&](const PdfGlyph &g) { return !offBaseline(g); });
            for (auto g = begin; g != end; ++g) {
                if (anchored && offBaseline(*g)) {
                    span.shapes.push_back(*g);
                    --cluster.glyphs;
                } else {
                    kept.push_back(*g);
                }
            }
        }
        span.glyphs = std::move(kept);
    }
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
    std::optional<WrittenGlyph> previous;
    const auto lastWritten = [&] {
        if (!spans.empty() && !spans.back().glyphs.empty())
            previous = WrittenGlyph{spans.back().font, spans.back().glyphs.back().index,
                                    spans.back().glyphs.back().position};
    };
    // Writes a cluster; returns false when it was written as several glyphs
    // for its text, or as one glyph for several characters of a
    // right-to-left word.
    const auto writeCluster = [&](const Cluster &cluster) {
        if (cluster.rightToLeft && cluster.wordPart && cluster.end - cluster.start > 1 && !cluster.glyphs.empty()) {
            const int run = glyphs[size_t(cluster.glyphs.front())].run;
            std::vector<const LineGlyph *> drawn;
            for (const int g : cluster.glyphs)
                if (glyphs[size_t(g)].run == run)
                    drawn.push_back(&glyphs[size_t(g)]);
            if (drawn.size() == cluster.glyphs.size() &&
                writeOneCharacterEach(spans, runs[run].rawFont(), drawn,
                                      QStringView(text).mid(cluster.start, cluster.end - cluster.start), fillers,
                                      previous)) {
                lastWritten();
                return true;
            }
        }
        QByteArray utf8 = text.mid(cluster.start, cluster.end - cluster.start).toUtf8();
        for (size_t k = 0; k < cluster.glyphs.size();) {
            const int run = glyphs[size_t(cluster.glyphs[k])].run;
            const QRawFont font = runs[run].rawFont();
            if (spans.empty() || !(spans.back().font == font))
                spans.push_back(PdfGlyphSpan{font, {}, {}, {}, {}});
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
        lastWritten();
        return !(cluster.rightToLeft && cluster.wordPart &&
                 (cluster.glyphs.size() > 1 || cluster.end - cluster.start > 1));
    };
    for (size_t i = 0; i < order.size();) {
        const Cluster &first = clusters[size_t(order[i])];
        size_t j = i + 1;
        if (first.rightToLeft && first.wordPart)
            while (j < order.size() && clusters[size_t(order[j])].rightToLeft && clusters[size_t(order[j])].wordPart)
                ++j;
        // Where the spans stood before the stretch, to write it again whole.
        const size_t spanCount = spans.size();
        const PdfGlyphSpan *last = spans.empty() ? nullptr : &spans.back();
        const qsizetype lastBytes = last ? last->utf8.size() : 0;
        const size_t lastGlyphs = last ? last->glyphs.size() : 0;
        const size_t lastClusters = last ? last->clusters.size() : 0;
        const std::optional<WrittenGlyph> previousBefore = previous;
        bool oneEach = true;
        for (size_t k = i; k < j; ++k)
            oneEach = writeCluster(clusters[size_t(order[k])]) && oneEach;
        if (!oneEach) {
            if (const std::optional<PdfGlyphSpan> word = wholeWord(clusters, order, i, j, glyphs, runs, text)) {
                spans.resize(spanCount);
                if (!spans.empty()) {
                    spans.back().utf8.truncate(lastBytes);
                    spans.back().glyphs.resize(lastGlyphs);
                    spans.back().clusters.resize(lastClusters);
                }
                previous = previousBefore;
                if (spans.empty() || !(spans.back().font == word->font))
                    spans.push_back(PdfGlyphSpan{word->font, {}, {}, {}, {}});
                PdfGlyphSpan &span = spans.back();
                span.utf8.append(word->utf8);
                span.glyphs.insert(span.glyphs.end(), word->glyphs.begin(), word->glyphs.end());
                span.clusters.insert(span.clusters.end(), word->clusters.begin(), word->clusters.end());
                lastWritten();
            }
        }
        i = j;
    }
    keepMarksOffTheBaselineAsShapes(spans, line.ascent());
    return spans;
}
