// The reading side of scripts/pdf-readers, run from the folder where it
// installed pdfjs-dist and @hyzyla/pdfium:
//   node pdf-readers.mjs extract pdfjs|pdfium file.pdf
//     prints the file's text as pdf.js (Firefox's viewer) or PDFium
//     (Chromium's viewer) extracts it, pages separated by a form feed;
//   node pdf-readers.mjs compare laid-out.txt read.txt
//     prints how many laid-out words the read text holds: exact, right only
//     without blanks and joiners, reversed, and the word count.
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

async function compare(laidOutFile, readFile_) {
    const laidOut = (await readFile(laidOutFile, 'utf8')).normalize('NFC');
    const read = (await readFile(readFile_, 'utf8')).normalize('NFC').replace(marks, '');
    const words = laidOut.split(/\s+/u).filter((w) => w.length > 0);
    const tokens = new Map();
    for (const token of read.split(/\s+/u).filter((t) => t.length > 0))
        tokens.set(token, (tokens.get(token) ?? 0) + 1);
    const take = (token) => {
        const count = tokens.get(token) ?? 0;
        if (count === 0)
            return false;
        tokens.set(token, count - 1);
        return true;
    };
    const solid = read.replace(blanks, '');
    let exact = 0, withoutBlanks = 0, backwards = 0;
    for (const word of words) {
        const bare = word.replace(blanks, '');
        if (take(word))
            ++exact;
        else if (solid.includes(bare))
            ++withoutBlanks;
        else if (bare.length > 1 && reversed(bare) !== bare && solid.includes(reversed(bare)))
            ++backwards;
        else if (process.env.PDF_READERS_MISSES)
            console.error(`missing: ${word}`);
    }
    console.log(`${exact} ${withoutBlanks} ${backwards} ${words.length}`);
}

if (command === 'extract')
    await extract(...args);
else if (command === 'compare')
    await compare(...args);
else {
    console.error('usage: pdf-readers.mjs extract pdfjs|pdfium file.pdf | compare laid-out.txt read.txt');
    process.exit(2);
}
