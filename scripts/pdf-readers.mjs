// The reading side of scripts/pdf-readers, run from the folder where it
// installed pdfjs-dist and @hyzyla/pdfium:
//   node pdf-readers.mjs extract pdfjs|pdfium file.pdf
//     prints the file's text as pdf.js (Firefox's viewer) or PDFium
//     (Chromium's viewer) extracts it, pages separated by a form feed;
//   node pdf-readers.mjs compare laid-out.txt read.txt
//     prints how the read text holds the laid-out words, page by page and
//     line by line, as the reader returns them: how many exact, right only
//     without blanks and zero-width non-joiners, reversed, broken, read with
//     U+FFFD, and the word count (see comparePage).
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import path from 'node:path';

const [command, ...args] = process.argv.slice(2);

async function extract(reader, file) {
    const modules = path.join(process.cwd(), 'node_modules');
    const bytes = new Uint8Array(await readFile(file));
    const pages = [];
    if (reader === 'pdfjs') {
        const pdfjs = await import(path.join(modules, 'pdfjs-dist/legacy/build/pdf.mjs'));
        const document = await pdfjs.getDocument({ data: bytes, disableFontFace: true, verbosity: 0 }).promise;
        for (let n = 1; n <= document.numPages; ++n) {
            const content = await (await document.getPage(n)).getTextContent();
            // As the viewer's text layer and its search join the items: one
            // after the other, a line break where an item ends its line.
            pages.push(content.items.map((item) => item.str + (item.hasEOL ? '\n' : '')).join(''));
        }
        await document.destroy();
    } else if (reader === 'pdfium') {
        const { PDFiumLibrary } = createRequire(path.join(modules, 'index.js'))('@hyzyla/pdfium');
        const library = await PDFiumLibrary.init();
        const document = await library.loadDocument(bytes);
        for (const page of document.pages())
            pages.push(page.getText());
        document.destroy();
        library.destroy();
    } else {
        throw new Error(`unknown reader ${reader}`);
    }
    process.stdout.write(pages.join('\f'));
}

// Bidi marks and embeddings an extraction adds.
const marks = /[\u200E\u200F\u202A-\u202E\u2066-\u2069]/g;
const blanks = /[\s\u200C]+/gu;
const reversed = (word) => [...word].reverse().join('');
const bare = (word) => word.replace(blanks, '');
const wordsOfLine = (line) => line.split(/\s+/u).filter((w) => w.length > 0);

// The longest common subsequence of an item's words and the tokens from
// `start` on (only tokens not taken yet): the pairs (word, token) matched.
function matchInOrder(words, tokens, taken, start, length) {
    const n = words.length, m = length;
    const table = Array.from({ length: n + 1 }, () => new Int32Array(m + 1));
    for (let i = n - 1; i >= 0; --i)
        for (let j = m - 1; j >= 0; --j) {
            const t = start + j;
            table[i][j] = !taken[t] && tokens[t] === words[i]
                ? table[i + 1][j + 1] + 1
                : Math.max(table[i + 1][j], table[i][j + 1]);
        }
    const pairs = [];
    for (let i = 0, j = 0; i < n && j < m;) {
        const t = start + j;
        if (!taken[t] && tokens[t] === words[i] && table[i][j] === table[i + 1][j + 1] + 1) {
            pairs.push([i, t]);
            ++i;
            ++j;
        } else if (table[i + 1][j] >= table[i][j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
    return pairs;
}

// One page: each laid-out item (a line of the laid-out text) against the
// tokens the reader returned (split at blanks), each token used once.
//  - exact: the word is a token, among its item's other words in their
//    order (a stretch of at most two tokens more than the item's words);
//    a word read twice (the same token again inside or beside the item's
//    stretch) is broken;
//  - blanks: the word's letters without blanks and ZWNJ lie in the tokens
//    left, across or inside tokens (not a token equal to the word out of
//    its place, which is a word out of order: broken);
//  - reversed: the same with the letters in reverse;
//  - replaced: read with U+FFFD for one to four of its characters;
//  - broken: none of these (in pieces, out of order, mirrored, missing).
function comparePage(laidOut, read, counts) {
    const items = laidOut.split('\n').map(wordsOfLine).filter((words) => words.length > 0);
    const tokens = wordsOfLine(read);
    const taken = new Uint8Array(tokens.length);
    const positions = new Map();
    tokens.forEach((token, t) => {
        if (!positions.has(token))
            positions.set(token, []);
        positions.get(token).push(t);
    });
    const kinds = items.map((words) => new Array(words.length).fill(null));
    const tokenOf = items.map((words) => new Array(words.length).fill(-1));
    let cursor = 0;
    items.forEach((words, item) => {
        const starts = new Set();
        words.forEach((word, i) => {
            for (const t of positions.get(word) ?? [])
                if (!taken[t])
                    starts.add(Math.max(0, t - i));
        });
        let best = null;
        for (const start of starts) {
            const length = Math.min(words.length + 2, tokens.length - start);
            const pairs = matchInOrder(words, tokens, taken, start, length);
            const distance = start >= cursor ? start - cursor : tokens.length + cursor - start;
            if (!best || pairs.length > best.pairs.length || (pairs.length === best.pairs.length && distance < best.distance))
                best = { pairs, distance };
        }
        if (!best || best.pairs.length === 0)
            return;
        for (const [i, t] of best.pairs) {
            kinds[item][i] = 'exact';
            tokenOf[item][i] = t;
            taken[t] = 1;
        }
        cursor = best.pairs[best.pairs.length - 1][1] + 1;
    });
    // A word read twice: the same token again inside or beside its item's
    // stretch of tokens.
    items.forEach((words, item) => {
        const own = tokenOf[item].filter((t) => t >= 0);
        if (own.length === 0)
            return;
        const from = Math.max(0, Math.min(...own) - 1), to = Math.min(tokens.length - 1, Math.max(...own) + 1);
        for (let n = from; n <= to; ++n) {
            if (taken[n])
                continue;
            const i = words.findIndex((word, k) => tokenOf[item][k] >= 0 && word === tokens[n]);
            if (i >= 0) {
                taken[n] = 1;
                kinds[item][i] = 'broken';
            }
        }
    });
    // The letters left, one token after the other without blanks; a token
    // taken stands as a barrier.
    let left = '';
    const owner = [];  // the token of each character of `left`
    tokens.forEach((token, t) => {
        const text = taken[t] ? '\u0001' : bare(token);
        left += text;
        for (let k = 0; k < text.length; ++k)
            owner.push(t);
    });
    let at = 0;
    const take = (from, length) => {
        left = left.slice(0, from) + '\u0000'.repeat(length) + left.slice(from + length);
        at = from + length;
    };
    // Finds `letters` in what is left, from where the last word was found on;
    // `whole` refuses a find that is exactly that token (a word out of order).
    const find = (letters, word) => {
        if (letters.length === 0)
            return false;
        for (const from of [at, 0]) {
            for (let i = left.indexOf(letters, from); i >= 0; i = left.indexOf(letters, i + 1)) {
                const t = owner[i];
                const whole = word !== null && owner[i + letters.length - 1] === t && tokens[t] === word &&
                    (i === 0 || owner[i - 1] !== t) && owner[i + letters.length] !== t;
                if (!whole) {
                    take(i, letters.length);
                    return true;
                }
            }
        }
        return false;
    };
    const findReplaced = (letters) => {
        for (let i = left.indexOf('\uFFFD'); i >= 0; i = left.indexOf('\uFFFD', i + 1))
            for (let replaced = 1; replaced <= 4; ++replaced)
                for (let before = 0; before + replaced <= letters.length; ++before) {
                    const after = letters.length - before - replaced;
                    if (i >= before && left.slice(i - before, i) === letters.slice(0, before) &&
                        left.slice(i + 1, i + 1 + after) === letters.slice(before + replaced)) {
                        take(i - before, before + 1 + after);
                        return true;
                    }
                }
        return false;
    };
    items.forEach((words, item) => words.forEach((word, i) => {
        if (kinds[item][i])
            return;
        const letters = bare(word);
        const backwards = reversed(letters);
        if (find(letters, word))
            kinds[item][i] = 'blanks';
        else if (backwards !== letters && find(backwards, null))
            kinds[item][i] = 'reversed';
        else if (findReplaced(letters) || findReplaced(backwards))
            kinds[item][i] = 'replaced';
        else
            kinds[item][i] = 'broken';
    }));
    items.forEach((words, item) => words.forEach((word, i) => {
        ++counts[kinds[item][i]];
        ++counts.words;
        if (process.env.PDF_READERS_MISSES && kinds[item][i] !== 'exact')
            console.error(`${kinds[item][i]}: ${word}`);
    }));
}

async function compare(laidOutFile, readFile_) {
    const laidOut = (await readFile(laidOutFile, 'utf8')).normalize('NFC').replace(marks, '').split('\f');
    const read = (await readFile(readFile_, 'utf8')).normalize('NFC').replace(marks, '').split('\f');
    const counts = { exact: 0, blanks: 0, reversed: 0, broken: 0, replaced: 0, words: 0 };
    laidOut.forEach((page, p) => comparePage(page, read[p] ?? '', counts));
    console.log(`${counts.exact} ${counts.blanks} ${counts.reversed} ${counts.broken} ${counts.replaced} ${counts.words}`);
}

if (command === 'extract')
    await extract(...args);
else if (command === 'compare')
    await compare(...args);
else {
    console.error('usage: pdf-readers.mjs extract pdfjs|pdfium file.pdf | compare laid-out.txt read.txt');
    process.exit(2);
}
