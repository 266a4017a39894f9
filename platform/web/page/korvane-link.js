// SPDX-License-Identifier: MIT
// Korvane's circuits and assignments shared by link: "Copy link" puts the
// circuit the program holds into the page's address as #circuit=DATA, the
// circuit file compressed (raw deflate) and base64url-encoded; an
// assignment's address (made by `korvane link`) adds &tests=DATA and
// &title=DATA, its test file and title packed the same way, any of them
// first. A page opened at such an address hands the circuit to the
// program, which loads it after the title as File, Load would (a file that
// is no circuit gives "Not a circuit file."), and the tests to the
// assignment's Check. A part that does not unpack, or unpacks past its
// limit, refuses the whole link: nothing of it is loaded.
'use strict';

window.KorvaneLink = (function () {
  const Prefix = '#circuit=';
  const LinkFolder = '/link';          // in memory only: never in the browser's folder
  const LinkName = 'LINK.KVN';         // the name the Load window shows
  const TestsName = 'tests.kvt';       // the name the test reader's messages show

  // Bytes through a CompressionStream or DecompressionStream of format.
  async function through(Stream, format, bytes) {
    const stream = new Blob([bytes]).stream().pipeThrough(new Stream(format));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  function toBase64Url(bytes) {
    let binary = '';
    for (const byte of bytes) binary += String.fromCharCode(byte);
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  // The bytes of a base64url text; throws on a character outside it.
  function fromBase64Url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text)) throw new Error('not base64url');
    const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/') + '='.repeat((4 - text.length % 4) % 4));
    return Uint8Array.from(binary, c => c.charCodeAt(0));
  }

  // The most each part may unpack to, and the most the address may carry
  // after its '#' (the limits of `korvane link`, jobs/check/assignment.h).
  const Most = { circuit: 64 << 10, tests: 1 << 20, title: 480 };
  const TitleCharactersMost = 120;
  const DataCharactersMost = 1000000;
  const PartNames = { circuit: 'its circuit is', tests: 'its tests are', title: 'its title is' };   // each as said

  // A refusal of the link, with what to say.
  class Refused extends Error {}

  // True when the address is a link of this kind (not #keys= nor empty).
  function isLink(hash) { return /^#(circuit|tests|title)=/.test(hash); }

  // The parts of a link's address as { name: data }; throws Refused for
  // a part of no known name, or one given twice.
  function partsOf(hash) {
    if (hash.length - 1 > DataCharactersMost)
      throw new Refused('it is too large (' + (hash.length - 1) + ' characters after the address; at most ' + DataCharactersMost + ').');
    const parts = {};
    for (const part of hash.slice(1).split('&')) {
      const at = part.indexOf('=');
      const name = at < 0 ? part : part.slice(0, at);
      if (!Object.hasOwn(PartNames, name) || Object.hasOwn(parts, name))
        throw new Refused('it holds ' + (Object.hasOwn(parts, name) ? 'two parts' : 'a part') + ' named "' + name.slice(0, 20) + '", which no link of Korvane has.');
      parts[name] = part.slice(at + 1);
    }
    return parts;
  }

  // The bytes of a part's data, unpacked; throws Refused when it does not
  // decode or unpack, or unpacks to more than most bytes (stopped there,
  // however much more it holds).
  async function unpacked(name, data, most) {
    let packed;
    try {
      packed = fromBase64Url(data);
    } catch (error) {
      throw new Refused(PartNames[name] + ' damaged (cut short or changed).');
    }
    const reader = new Blob([packed]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
    const chunks = [];
    let size = 0;
    try {
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        size += value.length;
        if (size > most) break;
        chunks.push(value);
      }
    } catch (error) {
      throw new Refused(PartNames[name] + ' damaged (cut short or changed).');
    }
    if (size > most) {
      reader.cancel().catch(() => {});
      throw new Refused(PartNames[name] + ' too large (more than ' + (most >= 1024 ? (most >> 10) + ' KB' : most + ' bytes') + ').');
    }
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
    }
    return bytes;
  }

  // The title of its bytes: UTF-8 of at most TitleCharactersMost
  // characters and no control character; throws Refused otherwise.
  function titleOf(bytes) {
    let title;
    try {
      title = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    } catch (error) {
      throw new Refused('its title is damaged (no UTF-8 text).');
    }
    if ([...title].length > TitleCharactersMost || /[\u0000-\u001f\u007f-\u009f]/.test(title))
      throw new Refused('its title is no plain line of at most ' + TitleCharactersMost + ' characters.');
    return title;
  }

  // The link's circuit file, test file and title, unpacked: { circuit,
  // tests } as bytes (null when absent), title ('' when absent); throws
  // Refused for the first part refused.
  async function unpack(hash) {
    const parts = partsOf(hash);
    const link = { circuit: null, tests: null, title: '' };
    for (const name of ['circuit', 'tests', 'title']) {
      if (!Object.hasOwn(parts, name)) continue;
      const bytes = await unpacked(name, parts[name], Most[name]);
      if (name === 'title') link.title = titleOf(bytes);
      else link[name] = bytes;
    }
    return link;
  }

  // The link data of a circuit file.
  async function dataOf(bytes) { return toBase64Url(await through(CompressionStream, 'deflate-raw', bytes)); }

  // Puts the address's circuit and tests where the program reads them (m
  // is the module in its preRun). Resolves to { circuit, tests } (the
  // paths for the program, '' for none), the title ('' for none) and
  // refused: why the link is refused ('' when it is not; then nothing of
  // it is put anywhere).
  async function prepare(m, hash) {
    const none = { circuit: '', tests: '', title: '', refused: '' };
    if (!isLink(hash)) return none;
    let link;
    try {
      link = await unpack(hash);
    } catch (error) {
      if (!(error instanceof Refused)) throw error;
      return Object.assign(none, { refused: 'This link cannot be opened: ' + error.message + ' Nothing of it was loaded.' });
    }
    m.FS.mkdirTree(LinkFolder);
    const paths = { circuit: LinkFolder + '/' + LinkName, tests: LinkFolder + '/' + TestsName };
    for (const name of ['circuit', 'tests']) {
      if (!link[name]) {
        paths[name] = '';
        continue;
      }
      m.FS.writeFile(paths[name], link[name]);
    }
    return { circuit: paths.circuit, tests: paths.tests, title: link.title, refused: '' };
  }

  // Calls the program's exported function `name` with one text (UTF-8)
  // and gives what it returns: a number, or with returnsText the text at
  // the address it returns. Called directly, not through ccall: while the
  // program sleeps on a key, ccall takes any call for one that slept too,
  // and answers with a promise that never settles, its stack never freed.
  function callProgram(m, name, text, returnsText) {
    const bytes = new TextEncoder().encode(text + '\0');
    const at = m._malloc(bytes.length);
    m.HEAPU8.set(bytes, at);
    const result = m['_' + name](at);
    m._free(at);
    if (!returnsText) return result;
    const heap = m.HEAPU8;
    let end = result;
    while (heap[end] !== 0) end += 1;
    return new TextDecoder().decode(heap.subarray(result, end));
  }

  // The circuit the program holds, as its file's bytes (written by the
  // program's own writer, as Save would); null when it cannot be written.
  function currentCircuit(m) {
    const path = LinkFolder + '/share.KVN';
    m.FS.mkdirTree(LinkFolder);
    if (m.FS.analyzePath(path).exists) m.FS.unlink(path);
    if (!callProgram(m, 'KorvaneWriteCircuit', path)) return null;
    const bytes = m.FS.readFile(path);
    m.FS.unlink(path);
    return bytes;
  }

  // "Copy link": the address with the current circuit, put into the
  // address bar and, where the browser lets the page, the clipboard.
  async function copyLink(m, say) {
    const bytes = currentCircuit(m);
    if (!bytes) {
      say('No circuit to share yet: build one (New) or load one first.');
      return;
    }
    const address = location.href.replace(/#.*$/, '') + Prefix + await dataOf(bytes);
    history.replaceState(null, '', address);
    try {
      await navigator.clipboard.writeText(address);
      say('The link to this circuit is copied (' + address.length + ' characters).');
    } catch (error) {
      say('The link to this circuit is in the address bar (' + address.length + ' characters): copy it from there.');
    }
  }

  return { prepare, copyLink, dataOf, currentCircuit, callProgram };
})();
