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

qreal advanceOf(const QRawFont &font, quint32 index) {
    const QList<QPointF> advances = font.advancesForGlyphIndexes({index}, QRawFont::UseDesignMetrics);
    return advances.isEmpty() ? 0 : advances.front().x();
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
    const auto writeCluster = [&](const Cluster &cluster) {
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
    };
    for (size_t i = 0; i < order.size();) {
        const Cluster &first = clusters[size_t(order[i])];
        size_t j = i + 1;
        if (first.rightToLeft && first.wordPart) {
            while (j < order.size() && clusters[size_t(order[j])].rightToLeft && clusters[size_t(order[j])].wordPart)
                ++j;
            // A right-to-left word, whole (cluster by cluster where it
            // uses more than one font).
            if (const std::optional<PdfGlyphSpan> word = wholeWord(clusters, order, i, j, glyphs, runs, text)) {
                if (spans.empty() || !(spans.back().font == word->font))
                    spans.push_back(PdfGlyphSpan{word->font, {}, {}, {}, {}});
                PdfGlyphSpan &span = spans.back();
                span.utf8.append(word->utf8);
                span.glyphs.insert(span.glyphs.end(), word->glyphs.begin(), word->glyphs.end());
                span.clusters.insert(span.clusters.end(), word->clusters.begin(), word->clusters.end());
                i = j;
                continue;
            }
        }
        for (size_t k = i; k < j; ++k)
            writeCluster(clusters[size_t(order[k])]);
        i = j;
    }
    keepMarksOffTheBaselineAsShapes(spans, line.ascent());
    return spans;
}
