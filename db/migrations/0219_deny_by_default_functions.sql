-- Deny by default: a session may execute only the application's own functions that are granted
-- to it, one by one, and the built-in functions of a reviewed list (string, number, date,
-- aggregate and window functions and the like, nothing that changes a setting, signals, sleeps,
-- locks, reaches files, other backends or the log, or runs an SQL text of its own). The statement
-- gate reads the same list (app_session_builtin) together with the session roles' grants when
-- the server starts, and refuses any function a client's text names outside it; the database
-- revokes the rest from PUBLIC where it allows (a superuser owns the built-ins), keeping what
-- it needs implicitly: operators, casts, aggregates' and types' support, what views (PostgreSQL's
-- own among them), defaults, checks, policies, indexes and triggers name, and what the bodies of
-- functions a session may run call with the session's rights. A function added later is executable by no session until its
-- migration grants it (ALTER DEFAULT PRIVILEGES below), and a built-in a later window needs
-- comes with public.allow_session_builtin.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE TABLE app_session_builtin (
    name varchar(63) PRIMARY KEY,
    purpose varchar(100) NOT NULL
);
COMMENT ON TABLE app_session_builtin IS 'owner: server
The built-in functions a session may call by name (any schema, every argument list).';
REVOKE ALL ON app_session_builtin FROM PUBLIC, zelto_user, zelto_admin;
GRANT SELECT ON app_session_builtin TO zelto_auth;

INSERT INTO app_session_builtin (name, purpose)
SELECT DISTINCT ON (n.name) n.name, v.purpose
FROM (VALUES
        ('text',
          'ascii bit_length btrim char_length character_length chr concat concat_ws format initcap instr
          left length lengthb lower lpad ltrim md5 nlssort octet_length overlay position quote_ident
          quote_literal quote_nullable regexp_count regexp_instr regexp_like regexp_match regexp_matches
          regexp_replace regexp_split_to_array regexp_split_to_table regexp_substr repeat replace reverse
          right rpad rtrim split_part starts_with string_to_array string_to_table strpos strposb substr
          substrb substring to_ascii to_hex to_multi_byte to_single_byte translate trim_array unistr upper
          normalize is_normalized similar_to_escape like_escape encode decode convert_from convert_to
          sha224 sha256 sha384 sha512'),
        ('number',
          'abs acos acosd acosh asin asind asinh atan atan2 atan2d atand atanh bitand cbrt ceil ceiling cos
          cosd cosh cot cotd degrees div exp factorial floor gcd lcm ln log log10 min_scale mod nanvl pi
          power radians remainder round scale sign sin sind sinh sqrt tan tand tanh trim_scale trunc
          width_bucket random to_number'),
        ('date',
          'add_months age clock_timestamp date_bin date_part date_trunc extract isfinite justify_days
          justify_hours justify_interval last_day make_date make_interval make_time make_timestamp
          make_timestamptz months_between next_day now numtodsinterval overlaps statement_timestamp
          sysdate timeofday timezone to_char to_date to_timestamp transaction_timestamp dbtimezone
          sessiontimezone'),
        ('null and choice',
          'nvl nvl2 lnnvl greatest least num_nonnulls num_nulls'),
        ('aggregate',
          'array_agg avg bit_and bit_or bit_xor bool_and bool_or corr count covar_pop covar_samp every
          json_agg json_object_agg jsonb_agg jsonb_object_agg listagg max median min mode percentile_cont
          percentile_disc regr_avgx regr_avgy regr_count regr_intercept regr_r2 regr_slope regr_sxx
          regr_sxy regr_syy stddev stddev_pop stddev_samp string_agg sum var_pop var_samp variance
          wm_concat xmlagg'),
        ('window',
          'cume_dist dense_rank first_value lag last_value lead nth_value ntile percent_rank rank
          row_number'),
        ('array',
          'array_append array_cat array_dims array_fill array_length array_lower array_ndims array_position
          array_positions array_prepend array_remove array_replace array_to_string array_upper cardinality
          generate_series generate_subscripts unnest'),
        ('json',
          'json_array_elements json_array_elements_text json_array_length json_build_array
          json_build_object json_each json_each_text json_extract_path json_extract_path_text json_object
          json_object_keys json_populate_record json_strip_nulls json_typeof jsonb_array_elements
          jsonb_array_elements_text jsonb_array_length jsonb_build_array jsonb_build_object jsonb_each
          jsonb_each_text jsonb_extract_path jsonb_extract_path_text jsonb_insert jsonb_object
          jsonb_object_keys jsonb_path_exists jsonb_path_match jsonb_path_query jsonb_path_query_array
          jsonb_path_query_first jsonb_populate_record jsonb_pretty jsonb_set jsonb_strip_nulls
          jsonb_typeof row_to_json to_json to_jsonb array_to_json'),
        ('type casts written as calls',
          'bool char date float4 float8 int2 int4 int8 interval numeric text time timestamp timestamptz
          varchar varchar2 nvarchar2 bpchar'),
        ('identity and numbering',
          'nextval currval gen_random_uuid version current_database current_schema pg_backend_pid current_setting'),
        ('the server''s own statements',
          'pg_has_role has_function_privilege')
       ) AS v (purpose, names),
     unnest(regexp_split_to_array(btrim(v.names), '\s+')) AS n (name)
ORDER BY n.name, v.purpose;
-- Routine public.is_own_function: its current text is db/routines/public/is_own_function.sql

-- Functions that later migrations create are executable by their owner only, until granted.
ALTER DEFAULT PRIVILEGES REVOKE EXECUTE ON FUNCTIONS FROM PUBLIC;

-- Built-in functions (PostgreSQL's, orafce's and the extensions'): revoked from PUBLIC unless the
-- list names them or something needs them without naming them in a client's text.
DO $$
DECLARE
    f record;
    added integer;
BEGIN
    IF NOT (SELECT r.rolsuper FROM pg_roles r WHERE r.rolname = current_user) THEN
        RAISE NOTICE 'The built-in functions stay open to PUBLIC: only a superuser may revoke them';
        RETURN;
    END IF;
    CREATE TEMP TABLE keep (fn oid PRIMARY KEY) ON COMMIT DROP;
    INSERT INTO keep
    SELECT x.fn FROM (
        SELECT oprcode::oid AS fn FROM pg_operator
        UNION SELECT oprrest::oid FROM pg_operator
        UNION SELECT oprjoin::oid FROM pg_operator
        UNION SELECT castfunc FROM pg_cast
        UNION SELECT unnest(ARRAY[aggtransfn, aggfinalfn, aggcombinefn, aggserialfn, aggdeserialfn,
                                  aggmtransfn, aggminvtransfn, aggmfinalfn])::oid FROM pg_aggregate
        UNION SELECT unnest(ARRAY[typinput, typoutput, typreceive, typsend, typmodin, typmodout, typanalyze,
                                  typsubscript])::oid FROM pg_type
        UNION SELECT amproc::oid FROM pg_amproc
        UNION SELECT amhandler::oid FROM pg_am
        UNION SELECT unnest(ARRAY[rngcanonical, rngsubdiff])::oid FROM pg_range
        UNION SELECT unnest(ARRAY[lanplcallfoid, laninline, lanvalidator]) FROM pg_language
        UNION SELECT unnest(ARRAY[prsstart, prstoken, prsend, prsheadline, prslextype])::oid FROM pg_ts_parser
        UNION SELECT unnest(ARRAY[tmplinit, tmpllexize])::oid FROM pg_ts_template
        UNION SELECT conproc::oid FROM pg_conversion
        UNION SELECT prosupport::oid FROM pg_proc
        UNION SELECT d.refobjid FROM pg_depend d
              WHERE d.refclassid = 'pg_proc'::regclass
                AND d.classid IN ('pg_rewrite'::regclass, 'pg_attrdef'::regclass, 'pg_constraint'::regclass,
                                  'pg_policy'::regclass, 'pg_trigger'::regclass, 'pg_class'::regclass,
                                  'pg_type'::regclass, 'pg_index'::regclass)
        UNION SELECT p.oid FROM pg_proc p JOIN quendrix.app_session_builtin b ON b.name = p.proname
              WHERE NOT public.is_own_function(p.oid)) x
    WHERE x.fn <> 0
    ON CONFLICT DO NOTHING;
    -- The built-ins that views, defaults, checks, policies, indexes and triggers name: the
    -- catalogue records no dependency on PostgreSQL's own functions, so their texts are read.
    INSERT INTO keep
    SELECT DISTINCT p.oid
    FROM pg_proc p
    WHERE NOT public.is_own_function(p.oid)
      AND p.proname IN (
          SELECT lower(m[1])
          FROM (SELECT pg_get_viewdef(c.oid) AS text FROM pg_class c WHERE c.relkind IN ('v', 'm')
                UNION ALL SELECT pg_get_expr(d.adbin, d.adrelid) FROM pg_attrdef d
                UNION ALL SELECT pg_get_constraintdef(k.oid) FROM pg_constraint k WHERE k.contype = 'c'
                UNION ALL SELECT concat(pg_get_expr(y.polqual, y.polrelid), ' ', pg_get_expr(y.polwithcheck, y.polrelid))
                          FROM pg_policy y
                UNION ALL SELECT pg_get_indexdef(i.indexrelid) FROM pg_index i
                          WHERE i.indexprs IS NOT NULL OR i.indpred IS NOT NULL
                UNION ALL SELECT pg_get_triggerdef(t.oid) FROM pg_trigger t WHERE NOT t.tgisinternal) texts,
               regexp_matches(texts.text, '([A-Za-z_][A-Za-z0-9_]*)\s*\(', 'g') AS m)
    ON CONFLICT DO NOTHING;
    -- What the functions a session runs with its own rights call by name: the application's
    -- that are granted to a session and every trigger function, and the built-ins kept so far.
    LOOP
        INSERT INTO keep
        SELECT DISTINCT p.oid
        FROM pg_proc p
        WHERE NOT public.is_own_function(p.oid)
          AND p.proname IN (
              SELECT lower(m[1])
              FROM pg_proc b, regexp_matches(b.prosrc, '([A-Za-z_][A-Za-z0-9_]*)\s*\(', 'g') AS m
              WHERE NOT b.prosecdef
                AND b.prolang IN (SELECT l.oid FROM pg_language l WHERE l.lanname IN ('sql', 'plpgsql'))
                AND (b.oid IN (SELECT k.fn FROM keep k)
                     OR (public.is_own_function(b.oid)
                         AND (b.prorettype = 'trigger'::regtype
                              OR has_function_privilege('zelto_user', b.oid, 'EXECUTE')
                              OR has_function_privilege('zelto_admin', b.oid, 'EXECUTE')))))
        ON CONFLICT DO NOTHING;
        GET DIAGNOSTICS added = ROW_COUNT;
        EXIT WHEN added = 0;
    END LOOP;
    FOR f IN
        SELECT p.oid::regprocedure AS sig
        FROM pg_proc p
        WHERE NOT public.is_own_function(p.oid)
          AND NOT EXISTS (SELECT 1 FROM keep k WHERE k.fn = p.oid)
          AND (p.proacl IS NULL
               OR EXISTS (SELECT 1 FROM aclexplode(p.proacl) a WHERE a.grantee = 0 AND a.privilege_type = 'EXECUTE'))
    LOOP
        EXECUTE format('REVOKE EXECUTE ON ROUTINE %s FROM PUBLIC', f.sig);
    END LOOP;
    -- Updating the settings view changes settings.
    REVOKE UPDATE ON pg_catalog.pg_settings FROM PUBLIC;
END
$$;
-- Routine public.allow_session_builtin: its current text is db/routines/public/allow_session_builtin.sql
